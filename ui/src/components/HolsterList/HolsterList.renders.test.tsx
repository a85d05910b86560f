import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, render } from '@testing-library/preact';
import { options, type VNode } from 'preact';
import type { Holster } from '../../state/types';
import { HolsterList } from './HolsterList';
import { HolsterRowView } from './HolsterRow';
import { resetHost, settle } from './testHarness';

vi.mock('../../lib/commands');

// Counts how often a row is actually rendered (a row skipped by memo is not diffed at all).
let rowRenders = 0;
const previousDiffed = options.diffed;

beforeEach(() => {
  resetHost();
  rowRenders = 0;
  options.diffed = (vnode: VNode) => {
    if (vnode.type === HolsterRowView) rowRenders++;
    previousDiffed?.(vnode);
  };
});

afterEach(() => {
  options.diffed = previousDiffed;
  cleanup();
});

const many: Holster[] = Array.from({ length: 100 }, (_, i) => ({
  id: `h${i}`,
  name: `Folder ${i}`,
  path: `/data/f${i}`,
}));

function renderMany() {
  const props = {
    holsters: many,
    activeHolsterId: 'h1' as string | null,
    onHolstersChange: vi.fn(),
    onActiveChange: vi.fn(),
    onError: vi.fn(),
  };
  const view = render(<HolsterList {...props} />);
  const show = (change: Partial<typeof props>) => {
    Object.assign(props, change);
    view.rerender(<HolsterList {...props} />);
  };
  return show;
}

describe('holster list rendering cost', () => {
  it.each([
    ['activating another holster', () => ({ activeHolsterId: 'h50' }), 2],
    ['clearing the active holster', () => ({ activeHolsterId: null }), 1],
    [
      'renaming one holster',
      () => ({ holsters: many.map((h) => (h.id === 'h7' ? { ...h, name: 'Renamed' } : h)) }),
      1,
    ],
    ['adding a holster', () => ({ holsters: [...many, { id: 'new', name: 'New', path: '/n' }] }), 1],
    ['the same props again', () => ({}), 0],
  ])('%s renders only the rows it changes', async (_c, change, expected) => {
    const show = renderMany();
    await settle();
    rowRenders = 0;
    show(change());
    expect(rowRenders).toBe(expected);
    await settle();
  });
});
