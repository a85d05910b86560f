import { useCallback, useEffect, useState } from 'preact/hooks';
import { pathExists } from '../../lib/commands';
import type { Holster } from '../../state/types';

const noneMissing: ReadonlySet<string> = new Set();

// Counts the times the window gets the focus: the user may have mended a folder meanwhile, in
// another program, and the marks should be right when the panel is looked at again.
function useFocusIns(): number {
  const [focusIns, setFocusIns] = useState(0);
  useEffect(() => {
    const onFocus = () => setFocusIns((count) => count + 1);
    window.addEventListener('focus', onFocus);
    return () => window.removeEventListener('focus', onFocus);
  }, []);
  return focusIns;
}

// Which holsters' folders are gone, probed each time the list itself changes, when the window
// gets the focus, and again when `lookAgain` changes (a save found a folder gone). Any failed
// probe drops the whole check (the marks stay as they were); only the check of the current list
// may set the marks, so a slow check of an older list cannot overwrite a newer answer.
export function useMissingHolsters(holsters: Holster[], lookAgain = 0) {
  const [missingIds, setMissingIds] = useState(noneMissing);
  const focusIns = useFocusIns();

  useEffect(() => {
    if (holsters.length === 0) return;
    let current = true;
    Promise.all(holsters.map((holster) => pathExists(holster.path))).then(
      (replies) => {
        if (!current || !replies.every((reply) => typeof reply === 'boolean')) return;
        setMissingIds(new Set(holsters.filter((_, i) => replies[i] === false).map((h) => h.id)));
      },
      () => {},
    );
    return () => {
      current = false;
    };
  }, [holsters, lookAgain, focusIns]);

  // Drops one mark at once, e.g. after a re-link; the next check confirms or restores it.
  const unmark = useCallback((id: string) => {
    setMissingIds((marks) => {
      if (!marks.has(id)) return marks;
      const next = new Set(marks);
      next.delete(id);
      return next;
    });
  }, []);

  // Looks at one holster's folder now (the user acts on its row): a folder that is back loses
  // its mark at once. Answers whether it is there; a probe that fails answers no.
  const lookAt = useCallback(
    (holster: Holster) =>
      pathExists(holster.path).then(
        (there) => {
          if (there === true) unmark(holster.id);
          return there === true;
        },
        () => false,
      ),
    [unmark],
  );

  return [missingIds, unmark, lookAt] as const;
}
