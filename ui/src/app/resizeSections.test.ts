import { describe, expect, it } from 'vitest';
import { resizeSections } from './resizeSections';
import type { SectionHeights } from './resizeSections';

// The section area is 400 px tall, so 4 px of pointer travel is one percent.
const AREA = 400;
const px = (percent: number) => (percent * AREA) / 100;

type Case = [name: string, handle: 0 | 1, start: SectionHeights, move: number, want: SectionHeights];

// Moves are in percent of the area, positive downwards.
const cases: Case[] = [
  ['no move keeps the heights', 0, [25, 50, 25], 0, [25, 50, 25]],
  ['handle 0 down takes from Holsters', 0, [25, 50, 25], 20, [45, 30, 25]],
  ['handle 0 down past 15% Holsters takes from Scratchpad', 0, [25, 30, 45], 20, [45, 15, 40]],
  ['handle 0 stops Tasks at 50%', 0, [25, 50, 25], 60, [50, 25, 25]],
  ['handle 0 up stops Tasks at 10%, Holsters gains', 0, [25, 50, 25], -30, [10, 65, 25]],
  ['handle 1 far up stops Scratchpad at 45%', 1, [25, 50, 25], -100, [25, 30, 45]],
  ['handle 1 far up stops Scratchpad at 85% minus Tasks', 1, [50, 25, 25], -100, [50, 15, 35]],
  ['handle 1 far down stops Scratchpad at 10%', 1, [25, 50, 25], 100, [25, 65, 10]],
  ['handle 1 small move up', 1, [25, 50, 25], -5, [25, 45, 30]],
];

describe('resizeSections', () => {
  it.each(cases)('%s', (_name, handle, start, move, want) => {
    const got = resizeSections(handle, start, px(move), AREA);
    got.forEach((value, index) => expect(value).toBeCloseTo(want[index], 10));
    expect(got[0] + got[1] + got[2]).toBeCloseTo(100, 10);
  });

  it('keeps fractions of a percent', () => {
    expect(resizeSections(0, [25, 50, 25], 37, 430)).toEqual([
      25 + (37 / 430) * 100,
      50 - (37 / 430) * 100,
      25,
    ]);
  });

  it('restores the start exactly when the pointer returns to where it was pressed', () => {
    const start: SectionHeights = [33.6046511627907, 41.3953488372093, 25];
    resizeSections(0, start, 123, 430);
    expect(resizeSections(0, start, 0, 430)).toEqual(start);
    expect(resizeSections(1, start, 0, 430)).toEqual(start);
  });

  it.each([0, -5, Number.NaN])('leaves the heights alone for an area of height %s', (height) => {
    expect(resizeSections(0, [25, 50, 25], 40, height)).toEqual([25, 50, 25]);
  });

  it('does not change the heights it started from', () => {
    const start: SectionHeights = [25, 50, 25];
    resizeSections(1, start, -80, AREA);
    expect(start).toEqual([25, 50, 25]);
  });
});
