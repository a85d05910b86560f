import { describe, expect, it } from 'vitest';
import { restoreAt, restoreHolster } from './undoRemoval';

const item = (id: string) => ({ id });
const ids = (list: { id: string }[]) => list.map((entry) => entry.id).join('');

describe('restoreAt', () => {
  it.each([
    { name: 'back in the middle', list: 'acd', index: 1, want: 'abcd' },
    { name: 'back at the start', list: 'cd', index: 0, want: 'bcd' },
    { name: 'back at the end', list: 'ac', index: 2, want: 'acb' },
    { name: 'the list shrank below its place', list: 'a', index: 3, want: 'ab' },
    { name: 'into an empty list', list: '', index: 4, want: 'b' },
    { name: 'already back: not twice', list: 'abc', index: 0, want: 'abc' },
  ])('$name', ({ list, index, want }) => {
    expect(ids(restoreAt([...list].map(item), item('b'), index))).toBe(want);
  });
});

describe('restoreHolster', () => {
  const gone = { id: 'h2', name: 'Two', path: '/two' };
  const others = [
    { id: 'h1', name: 'One', path: '/one' },
    { id: 'h3', name: 'Three', path: '/three' },
  ];
  it.each([
    { name: 'was active, none active now', wasActive: true, active: null, want: 'h2' },
    { name: 'was active, another chosen since', wasActive: true, active: 'h3', want: 'h3' },
    { name: 'was not active', wasActive: false, active: null, want: null },
    { name: 'was not active, another active', wasActive: false, active: 'h1', want: 'h1' },
  ])('$name → active $want', ({ wasActive, active, want }) => {
    const restored = restoreHolster({ holsters: others, activeHolsterId: active }, gone, 1, wasActive);
    expect(restored.holsters.map((h) => h.id)).toEqual(['h1', 'h2', 'h3']);
    expect(restored.holsters[1]).toBe(gone);
    expect(restored.activeHolsterId).toBe(want);
  });
});
