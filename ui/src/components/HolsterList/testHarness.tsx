// Test helpers: a parent that keeps the list's state the way the app root does.
import { useState } from 'preact/hooks';
import { act, render, screen } from '@testing-library/preact';
import { vi } from 'vitest';
import * as commands from '../../lib/commands';
import type { Holster } from '../../state/types';
import { HolsterList } from './HolsterList';

export function renderHolsters(initial: Holster[], activeId: string | null = null) {
  const onHolstersChange = vi.fn<(holsters: Holster[]) => void>();
  const onActiveChange = vi.fn<(id: string | null) => void>();
  const onError = vi.fn<(text: string) => void>();
  const onRemoved = vi.fn<(holster: Holster, index: number, wasActive: boolean) => void>();
  const onDropItem = vi.fn<(holster: Holster, id: number) => void>();
  const state = { holsters: initial, activeId };

  function Parent() {
    const [holsters, setHolsters] = useState(initial);
    const [active, setActive] = useState(activeId);
    state.holsters = holsters;
    state.activeId = active;
    return (
      <HolsterList
        holsters={holsters}
        activeHolsterId={active}
        onHolstersChange={(next) => {
          onHolstersChange(next);
          setHolsters(next);
        }}
        onActiveChange={(id) => {
          onActiveChange(id);
          setActive(id);
        }}
        onError={onError}
        onRemoved={onRemoved}
        onDropItem={onDropItem}
      />
    );
  }

  const view = render(<Parent />);
  return { ...view, state, onHolstersChange, onActiveChange, onError, onRemoved, onDropItem };
}

export function rowOf(name: string): HTMLElement {
  const row = screen.getByText(name, { selector: '.holster-name-text' }).closest('li');
  if (!row) throw new Error(`no row for ${name}`);
  return row;
}

export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

// Lets every pending reply and the renders they cause run to their end.
export const settle = () => act(() => new Promise<void>((done) => setTimeout(done, 0)));

// The host commands as the test file's vi.mock of lib/commands made them, with replies that
// mean "all is well": every folder exists, the dialog is cancelled, commands succeed.
export function resetHost() {
  const host = vi.mocked(commands);
  vi.resetAllMocks();
  host.pathExists.mockResolvedValue(true);
  host.createFolderPath.mockResolvedValue(null);
  host.openInExplorer.mockResolvedValue(null);
  host.openFolderDialog.mockResolvedValue(null);
  host.forgetPastedItem.mockResolvedValue(null);
  return host;
}
