import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { JSX } from 'preact';
import { focusFromKeyboard } from '../../lib/keyboardFocus';
import type { Step } from '../../lib/stepInList';
import { RowMenu, type RowMenuPlace } from './RowMenu';

// What a list tells the moves about itself, read afresh at every move.
export interface RowMovesSource<T> {
  // The list after moving the row one place, with the row's new 1-based place and the number of
  // rows; null when the row cannot move that way.
  step(id: string, step: Step): { list: T[]; position: number; count: number } | null;
  apply(list: T[]): void;
  // The row element of an entry.
  rowOf(id: string): HTMLElement | null;
}

export interface RowMoveActions {
  move(id: string, step: Step, from: EventTarget | null): void;
  // A context-menu click, or the menu key pressed on the row.
  openMenu(id: string, event: MouseEvent | KeyboardEvent): void;
}

// The row among `selector` in `container` whose data member `key` is `id` (ids are any text, so
// they are compared, not put into a selector).
export function rowIn(
  container: HTMLElement | null,
  selector: string,
  key: string,
  id: string,
): HTMLElement | null {
  const rows = container?.querySelectorAll<HTMLElement>(selector) ?? [];
  return [...rows].find((row) => row.dataset[key] === id) ?? null;
}

const FOCUS_TARGETS = 'button, input, [tabindex]';

// Where in its row the focus was (the row itself, or its first, second, ... control), so that
// the same place takes it back once the row has moved, whether or not it is the same element.
function partOf(row: HTMLElement, from: EventTarget | null): number {
  const parts = [row, ...row.querySelectorAll<HTMLElement>(FOCUS_TARGETS)].filter((part) =>
    part.matches(FOCUS_TARGETS),
  );
  return Math.max(0, parts.indexOf(from as HTMLElement));
}

function partAt(row: HTMLElement, part: number): HTMLElement | null {
  const parts = [row, ...row.querySelectorAll<HTMLElement>(FOCUS_TARGETS)].filter((one) =>
    one.matches(FOCUS_TARGETS),
  );
  return parts[part] ?? parts[0] ?? null;
}

// A context-menu key opens the menu under the row; a click opens it at the pointer.
function placeFor(row: HTMLElement, event: MouseEvent | KeyboardEvent): RowMenuPlace {
  const box = row.getBoundingClientRect();
  const inside =
    'clientX' in event &&
    event.clientX >= box.left &&
    event.clientX <= box.right &&
    event.clientY >= box.top &&
    event.clientY <= box.bottom &&
    (event.clientX !== 0 || event.clientY !== 0);
  return inside ? { x: event.clientX, y: event.clientY } : { x: box.left + 16, y: box.bottom };
}

interface OpenMenu {
  id: string;
  at: RowMenuPlace;
  part: number;
}

// Moving rows one place with Alt+Up / Alt+Down or the row's menu (Move up, Move down): the focus
// stays on the moved row and the new place is announced politely.
export function useRowMoves<T>(source: RowMovesSource<T>, label: string) {
  const sourceRef = useRef(source);
  sourceRef.current = source;
  const [menu, setMenu] = useState<OpenMenu | null>(null);
  const [said, setSaid] = useState({ text: '', count: 0 });
  const refocus = useRef<{ id: string; part: number } | null>(null);

  useEffect(() => {
    const wanted = refocus.current;
    if (wanted === null) return;
    refocus.current = null;
    const row = sourceRef.current.rowOf(wanted.id);
    if (row !== null) focusFromKeyboard(partAt(row, wanted.part));
  });

  const actions = useMemo(() => {
    const moveFrom = (id: string, step: Step, part: number) => {
      const moved = sourceRef.current.step(id, step);
      if (moved === null) return;
      refocus.current = { id, part };
      sourceRef.current.apply(moved.list);
      setSaid((last) => ({
        text: `Moved to position ${moved.position} of ${moved.count}`,
        count: last.count + 1,
      }));
    };
    const rowActions: RowMoveActions = {
      move: (id, step, from) => {
        const row = sourceRef.current.rowOf(id);
        moveFrom(id, step, row === null ? 0 : partOf(row, from));
      },
      openMenu: (id, event) => {
        const row = sourceRef.current.rowOf(id);
        if (row === null) return;
        event.preventDefault();
        setMenu({ id, at: placeFor(row, event), part: partOf(row, document.activeElement) });
      },
    };
    return { rowActions, moveFrom };
  }, []);

  const close = (refocusRow: boolean) => {
    if (menu !== null && refocusRow) refocus.current = { id: menu.id, part: menu.part };
    setMenu(null);
  };

  let shownMenu: JSX.Element | null = null;
  if (menu !== null) {
    const { id, part } = menu;
    const item = (text: string, step: Step) => ({
      label: text,
      disabled: source.step(id, step) === null,
      choose: () => actions.moveFrom(id, step, part),
    });
    shownMenu = (
      <RowMenu
        key={id}
        label={label}
        at={menu.at}
        items={[item('Move up', -1), item('Move down', 1)]}
        onClose={close}
      />
    );
  }

  // A new element for every move, so that the same words said twice are announced twice.
  const status = (
    <div class="row-moves-status" role="status" aria-live="polite">
      {said.text !== '' && <span key={said.count}>{said.text}</span>}
    </div>
  );

  return { actions: actions.rowActions, menu: shownMenu, status };
}
