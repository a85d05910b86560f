# Defines the kelvarn executable.
