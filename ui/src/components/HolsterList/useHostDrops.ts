import { useEffect, useRef } from 'preact/hooks';

export const DROP_OVER = 'kelvarn:drop-over';
export const DROPPED = 'kelvarn:dropped';

interface Point {
  x: number;
  y: number;
}

// What the host took from a drop of another program: an item it holds under id, or why it could
// not take it.
export type HostDrop = (Point & { id: number; kind: 'image' | 'files' | 'text' }) | (Point & { error: string });

export interface HostDropHandlers {
  // The holster row under a drag from another program, or null.
  over(holsterId: string | null): void;
  dropped(holsterId: string | null, drop: HostDrop): void;
}

// The row at a point of the page, if any.
export function holsterIdAt(x: number, y: number): string | null {
  const element = document.elementFromPoint(x, y);
  const row = element?.closest<HTMLElement>('[data-holster-id]');
  return row?.dataset.holsterId ?? null;
}

// Drags from other programs are the host's to take (the page would get their files without
// paths): it says where the pointer is and what was dropped where.
export function useHostDrops(handlers: HostDropHandlers): void {
  const handlersRef = useRef(handlers);
  handlersRef.current = handlers;
  useEffect(() => {
    const onOver = (event: Event) => {
      const point = (event as CustomEvent<Point | null>).detail;
      handlersRef.current.over(point ? holsterIdAt(point.x, point.y) : null);
    };
    const onDropped = (event: Event) => {
      const drop = (event as CustomEvent<HostDrop | null>).detail;
      if (drop) handlersRef.current.dropped(holsterIdAt(drop.x, drop.y), drop);
    };
    window.addEventListener(DROP_OVER, onOver);
    window.addEventListener(DROPPED, onDropped);
    return () => {
      window.removeEventListener(DROP_OVER, onOver);
      window.removeEventListener(DROPPED, onDropped);
    };
  }, []);
}
