import { memo } from 'preact/compat';
import { useCallback, useMemo, useRef, useState } from 'preact/hooks';
import { createFolderPath, forgetPastedItem, openInExplorer } from '../../lib/commands';
import { folderNameProblem, joinPath, lastPathPart } from '../../lib/paths';
import { newId } from '../../state/newId';
import type { Holster } from '../../state/types';
import { withSaving } from '../../lib/holsterSaving';
import { HolsterSettings } from '../HolsterSettings/HolsterSettings';
import { stepInList } from '../../lib/stepInList';
import { rowIn, useRowMoves } from '../RowMoves/useRowMoves';
import { AddHolsterFooter } from './AddHolsterFooter';
import { HolsterRow, type HolsterLook, type HolsterRowActions } from './HolsterRow';
import { CREATE_TITLE, pickFolder } from './pickFolder';
import { useHostDrops } from './useHostDrops';
import { useMissingHolsters } from './useMissingHolsters';
import './HolsterList.css';

export interface HolsterListProps {
  holsters: Holster[];
  activeHolsterId: string | null;
  // The clipboard watch is on: the active holster shows that copies land there.
  watchingClipboard?: boolean;
  onHolstersChange(holsters: Holster[]): void;
  onActiveChange(id: string | null): void;
  // Shows the user why something they asked for was not done.
  onError(text: string): void;
  // A removed holster with its stored position and whether it was active: the caller may offer
  // to put it back.
  onRemoved?(holster: Holster, index: number, wasActive: boolean): void;
  // Something from another program was dropped on the holster's row; the host holds it under id
  // until it is saved or forgotten.
  onDropItem?(holster: Holster, id: number): void;
  // Changes when the folders should be looked at again: a save found one gone.
  folderCheck?: number;
}

const forget = (id: number) => {
  forgetPastedItem(id).catch(() => undefined);
};

function HolsterListSection(props: HolsterListProps) {
  const { holsters, activeHolsterId, watchingClipboard = false } = props;
  // The flows finish after a dialog or a command has replied; by then they must build on the
  // list as it is, not as it was when they started.
  const latest = useRef(props);
  latest.current = props;

  const [missingIds, unmark, lookAt] = useMissingHolsters(holsters, props.folderCheck);
  const [renamingId, setRenamingId] = useState<string | null>(null);
  const [dragOverId, setDragOverId] = useState<string | null>(null);
  const [editingId, setEditingId] = useState<string | null>(null);
  const missingRef = useRef(missingIds);
  missingRef.current = missingIds;
  const rowsRef = useRef<HTMLUListElement>(null);

  // Holsters are kept and shown in the order of the stored list, which these moves change.
  const moves = useRowMoves(
    {
      step: (id, step) => {
        const list = stepInList(latest.current.holsters, id, step);
        if (list === null) return null;
        return { list, position: list.findIndex((h) => h.id === id) + 1, count: list.length };
      },
      apply: (list) => {
        // A second move before the next render builds on this one.
        latest.current = { ...latest.current, holsters: list };
        latest.current.onHolstersChange(list);
      },
      rowOf: (id) => rowIn(rowsRef.current, '.holster-row', 'holsterId', id),
    },
    'Holster',
  );
  const moveActions = moves.actions;

  useHostDrops({
    over: setDragOverId,
    dropped: (id, drop) => {
      setDragOverId(null);
      const { holsters, onError, onDropItem } = latest.current;
      const holster = holsters.find((h) => h.id === id);
      const held = 'id' in drop ? drop.id : null;
      if (holster === undefined || onDropItem === undefined) {
        if (held !== null) forget(held);
        return;
      }
      if (held === null) {
        if ('error' in drop) onError(drop.error);
        return;
      }
      if (!missingRef.current.has(holster.id)) {
        onDropItem(holster, held);
        return;
      }
      // Marked missing: the folder may be back since the last look.
      void lookAt(holster).then((there) => {
        if (there) return onDropItem(holster, held);
        forget(held);
        onError(`The folder of ${holster.name} is missing`);
      });
    },
  });

  const addHolster = useCallback((name: string, path: string) => {
    const holster: Holster = { id: newId(), name, path };
    latest.current.onHolstersChange([...latest.current.holsters, holster]);
    latest.current.onActiveChange(holster.id);
  }, []);

  const updateHolster = useCallback((id: string, change: Partial<Holster>) => {
    const { holsters, onHolstersChange } = latest.current;
    onHolstersChange(holsters.map((h) => (h.id === id ? { ...h, ...change } : h)));
  }, []);

  const linkFolder = useCallback(async () => {
    const path = await pickFolder();
    if (path === null) return false;
    addHolster(lastPathPart(path), path);
    return true;
  }, [addHolster]);

  const createFolder = useCallback(
    async (typed: string) => {
      const name = typed.trim();
      if (name === '') return false;
      // Refused before the dialog, and the form keeps the name for the user to mend.
      const problem = folderNameProblem(name);
      if (problem !== null) {
        latest.current.onError(problem);
        return false;
      }
      const parent = await pickFolder(CREATE_TITLE);
      if (parent === null) return false;
      const path = joinPath(parent, name);
      try {
        await createFolderPath(path);
        addHolster(name, path);
      } catch (error) {
        console.error('Failed to create folder:', error);
      }
      return true;
    },
    [addHolster],
  );

  const actions = useMemo<HolsterRowActions>(
    () => ({
      activate: (id) => latest.current.onActiveChange(id),
      startRename: setRenamingId,
      commitRename: (id, text) => {
        const name = text.trim();
        if (name !== '') updateHolster(id, { name });
        setRenamingId(null);
      },
      cancelRename: () => setRenamingId(null),
      relink: async (id) => {
        const path = await pickFolder();
        if (path === null) return;
        updateHolster(id, { path });
        unmark(id);
      },
      open: (path) => {
        openInExplorer(path).catch(() => {});
      },
      editSaving: setEditingId,
      remove: (id) => {
        const { holsters, activeHolsterId, onHolstersChange, onActiveChange, onRemoved } =
          latest.current;
        const index = holsters.findIndex((h) => h.id === id);
        if (index < 0) return;
        onHolstersChange(holsters.filter((h) => h.id !== id));
        if (activeHolsterId === id) onActiveChange(null);
        onRemoved?.(holsters[index], index, activeHolsterId === id);
      },
      whenFound: (id, then) => {
        const holster = latest.current.holsters.find((h) => h.id === id);
        if (holster === undefined) return;
        void lookAt(holster).then((there) => {
          if (there) then();
        });
      },
      dragOver: setDragOverId,
      dragLeave: (id) => setDragOverId((current) => (current === id ? null : current)),
      drop: () => setDragOverId(null),
      ...moveActions,
    }),
    [updateHolster, unmark, moveActions, lookAt],
  );

  const lookOf = (id: string): HolsterLook =>
    missingIds.has(id) ? 'missing' : id === activeHolsterId ? 'active' : 'plain';
  const canPaste =
    activeHolsterId !== null &&
    !missingIds.has(activeHolsterId) &&
    holsters.some((h) => h.id === activeHolsterId);

  const editing = editingId === null ? undefined : holsters.find((h) => h.id === editingId);
  return (
    <div class="holster-list">
      <div class="holster-header">
        <span class="section-label">Holsters</span>
        {canPaste && <span class="holster-hint">Ctrl+V to paste image</span>}
      </div>
      <div class="holster-scroll">
        {holsters.length === 0 ? (
          <div class="holster-empty">
            <p>No holsters yet</p>
            <p class="text-xxs">Link or create a folder</p>
          </div>
        ) : (
          <ul class="holster-rows" aria-label="Holsters" ref={rowsRef}>
            {holsters.map((holster) => (
              <HolsterRow
                key={holster.id}
                holster={holster}
                look={lookOf(holster.id)}
                watched={watchingClipboard && lookOf(holster.id) === 'active'}
                dragOver={dragOverId === holster.id}
                renaming={renamingId === holster.id}
                actions={actions}
              />
            ))}
          </ul>
        )}
      </div>
      <AddHolsterFooter onLink={linkFolder} onCreate={createFolder} />
      {moves.menu}
      {moves.status}
      {editing !== undefined && (
        <HolsterSettings
          key={editing.id}
          holster={editing}
          onSave={(saving) => {
            const { holsters: now, onHolstersChange } = latest.current;
            onHolstersChange(now.map((h) => (h.id === editing.id ? withSaving(h, saving) : h)));
            setEditingId(null);
          }}
          onClose={() => setEditingId(null)}
        />
      )}
    </div>
  );
}

// Memoised so that typing in the scratchpad does not re-render the list.
export const HolsterList = memo(HolsterListSection);
