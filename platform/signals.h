// How the program ends on a signal, whatever the display.
//
// SIGHUP, SIGINT and SIGTERM ask the program to end. Their handler drops the keying lines
// and notes the request; the display reports itself closed at the next poll point, which
// ends the running mode; then the abort routine writes its log line and says farewell, as
// after Esc, and the program exits with 128 plus the signal's number. A hang-up leaves no
// terminal: the display stays closed, so the farewell waits for nothing.
//
// Every other signal whose default ends the process (SIGQUIT, SIGUSR1, SIGPIPE, SIGALRM,
// ... and the crash signals SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) drops the keying
// lines, lets the display restore the terminal or window, and kills the process with that
// same signal, so the shell sees how it ended. SIGKILL cannot be caught: the serial port's
// HUPCL drops the lines then.
//
// SIGTSTP, SIGTTIN and SIGTTOU (kill -TSTP, a job in the background that touches the
// terminal) drop the keying lines before the process stops, as a stop may last for ever;
// then whatever handled them before (the default stop, or curses, which gives the terminal
// back and takes it again on SIGCONT) runs. SIGSTOP cannot be caught.
//
// Who calls what: main() installs the handlers before the display starts; a back end
// registers its restores (the terminal turns a typed Ctrl+C into requestEnd(SIGINT)); every
// poll point ends the running mode while endRequestPending() or hangupReceived() holds
// (backend.cpp); the abort routine calls beginOrderlyEnd().
#pragma once

namespace pc {

// Installs the handlers for the whole run (main(), before the display starts, so that
// curses leaves SIGINT and SIGTERM to them).
void installSignalHandlers();
// A back end is in place (useBackend(), backend.h): once the handlers are installed, the
// stop signals drop the keying lines first and then go on to what the display set up for
// them. Done after the display starts, so that curses still sets up its own.
void putTheKeyUpBeforeStops();

// The end signals.
int endSignal();            // the first end signal that came, 0 while none has
bool endRequestPending();   // one came that the abort routine has not yet taken
bool hangupReceived();      // SIGHUP: the terminal is gone
void requestEnd(int signalNumber);  // as if the signal had come (Ctrl+C on a raw terminal)
// The abort routine has begun: the end signals that came so far are taken, so its farewell
// is shown; a later one ends the farewell.
void beginOrderlyEnd();
bool orderlyEndBegun();
// Forgets every end request (a fresh program in the tests).
void clearEndRequests();

// The exit code that tells an end by this signal, as a shell reports it.
constexpr int exitCodeForSignal(int signalNumber) { return 128 + signalNumber; }

// The signals whose default ends the process and that are caught as fatal; the end signals
// are not among them.
const int* fatalSignals(int& count);

// What a display registers. The emergency restore runs inside a fatal signal's handler:
// async-signal-safe calls only (write(), tcsetattr()). The orderly restore runs when an
// exception escapes or exit() is called. nullptr removes either.
void setEmergencyRestore(void (*restore)());
void setOrderlyRestore(void (*restore)());

// While a program started in the foreground runs (child_process.h), SIGINT and SIGQUIT are
// ignored here, as system() does; false puts the program's handlers back.
void ignoreInterruptsWhileChildRuns(bool ignore);

}  // namespace pc
