import { useLayoutEffect, useRef } from 'preact/hooks';

// Handlers of the components now shown, all run on one occasion. One that fails is reported and
// the others still run.
export interface HandlerSet {
  runAll(): void;
  // Registers the handler from the moment the component is shown; runAll always runs its newest
  // version.
  useHandler(handler: () => void): void;
}

export function createHandlerSet(failure: string): HandlerSet {
  const handlers = new Set<() => void>();
  return {
    runAll() {
      for (const handler of [...handlers]) {
        try {
          handler();
        } catch (error) {
          console.error(failure, error);
        }
      }
    },
    useHandler(handler) {
      const latest = useRef(handler);
      latest.current = handler;
      useLayoutEffect(() => {
        const run = () => latest.current();
        handlers.add(run);
        return () => {
          handlers.delete(run);
        };
      }, []);
    },
  };
}
