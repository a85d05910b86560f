// Runs a task once requests have paused for `pauseMs`, however often it was asked for before,
// so that work a key causes beyond the editor itself (making one string of a long text, drawing
// the window again) is done once a burst of typing rests, never between a key and its frame.
export interface AfterPause {
  request(): void;
  // Runs the task at once if it is waiting.
  flush(): void;
  // Drops the waiting task.
  cancel(): void;
  isPending(): boolean;
}

export const TYPING_PAUSE_MS = 250;

export function afterPause(task: () => void, pauseMs = TYPING_PAUSE_MS): AfterPause {
  let timer: ReturnType<typeof setTimeout> | null = null;

  const cancel = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
  const isPending = () => timer !== null;
  const flush = () => {
    if (!isPending()) return;
    cancel();
    task();
  };

  return {
    request() {
      cancel();
      timer = setTimeout(flush, pauseMs);
    },
    flush,
    cancel,
    isPending,
  };
}
