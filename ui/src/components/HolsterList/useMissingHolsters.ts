import { useCallback, useEffect, useState } from 'preact/hooks';
import { pathExists } from '../../lib/commands';
import type { Holster } from '../../state/types';

const noneMissing: ReadonlySet<string> = new Set();

// Which holsters' folders are gone, probed each time the list itself changes, and again when
// `lookAgain` changes (a save found a folder gone). Any failed probe
// drops the whole check (the marks stay as they were); only the check of the current list may
// set the marks, so a slow check of an older list cannot overwrite a newer answer.
export function useMissingHolsters(holsters: Holster[], lookAgain = 0) {
  const [missingIds, setMissingIds] = useState(noneMissing);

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
  }, [holsters, lookAgain]);

  // Drops one mark at once, e.g. after a re-link; the next check confirms or restores it.
  const unmark = useCallback((id: string) => {
    setMissingIds((marks) => {
      if (!marks.has(id)) return marks;
      const next = new Set(marks);
      next.delete(id);
      return next;
    });
  }, []);

  return [missingIds, unmark] as const;
}
