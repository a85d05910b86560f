// Runs a task once after the next frame has been painted, however often it is asked for before
// then, so that work a key causes beyond the editor itself never delays the key's own frame.
// Frames stop while the window is hidden; the task then runs after `fallbackMs` all the same.
export interface AfterPaint {
  request(): void;
  // Runs the task at once if it is waiting.
  flush(): void;
  // Drops the waiting task.
  cancel(): void;
  isPending(): boolean;
}

export function afterPaint(task: () => void, fallbackMs = 250): AfterPaint {
  let frame: number | null = null;
  let timers: ReturnType<typeof setTimeout>[] = [];

  const cancel = () => {
    if (frame !== null) cancelAnimationFrame(frame);
    frame = null;
    for (const timer of timers) clearTimeout(timer);
    timers = [];
  };
  const isPending = () => timers.length > 0;
  const flush = () => {
    if (!isPending()) return;
    cancel();
    task();
  };

  return {
    request() {
      if (isPending()) return;
      timers.push(setTimeout(flush, fallbackMs));
      // A frame's callbacks run before it is painted; a task queued from one runs after.
      frame = requestAnimationFrame(() => {
        frame = null;
        timers.push(setTimeout(flush, 0));
      });
    },
    flush,
    cancel,
    isPending,
  };
}
