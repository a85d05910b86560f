# Defines the shell's libraries.
