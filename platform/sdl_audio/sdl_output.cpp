// Placeholder: filled in by its engineer.
