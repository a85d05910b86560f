import { useEffect, useRef } from 'preact/hooks';

// Fields whose text is not yet in the state: when the window closes each commits it as Enter
// would, before the last save is written, so nothing typed is lost by closing.
const openFields = new Set<() => void>();

export function commitOpenFields(): void {
  for (const commit of [...openFields]) {
    try {
      commit();
    } catch (error) {
      console.error('Failed to keep a field:', error);
    }
  }
}

// Registers the field while it is shown; commit always sees the field's newest text.
export function useCommitOnClose(commit: () => void): void {
  const latest = useRef(commit);
  latest.current = commit;
  useEffect(() => {
    const run = () => latest.current();
    openFields.add(run);
    return () => {
      openFields.delete(run);
    };
  }, []);
}
