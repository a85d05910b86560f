# Defines kelvarn_window_state.
