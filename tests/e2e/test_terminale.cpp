// Keys and the terminal: one key press is one key, and the terminal is
// left as it was found however the run ends.
