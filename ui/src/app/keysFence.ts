// Keys typed just before a close may still be on their way to the page when the close comes: the
// engine hands them over one at a time, and a click can overtake them. The host sends a key of its
// own behind them; once it arrives, every earlier key has been handled. It is taken here and goes
// no further. A fence that never comes is given up once no key at all has come for `idleMs`.
export function waitForKeysFence(key: string, idleMs = 1000): Promise<void> {
  return new Promise((resolve) => {
    let timer: ReturnType<typeof setTimeout>;
    const done = () => {
      window.removeEventListener('keydown', onKey, true);
      clearTimeout(timer);
      resolve();
    };
    const onKey = (event: KeyboardEvent) => {
      clearTimeout(timer);
      if (event.key !== key) {
        timer = setTimeout(done, idleMs);
        return;
      }
      event.preventDefault();
      event.stopImmediatePropagation();
      done();
    };
    window.addEventListener('keydown', onKey, true);
    timer = setTimeout(done, idleMs);
  });
}
