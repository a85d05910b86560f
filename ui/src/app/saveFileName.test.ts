import { describe, expect, it } from 'vitest';
import { savedFileName } from './saveFileName';

describe('savedFileName', () => {
  it.each([
    ['shot', 'image', 'shot.png'],
    ['shot.png', 'image', 'shot.png'],
    ['shot.PNG', 'image', 'shot.PNG'],
    ['shot.txt', 'image', 'shot.txt.png'],
    ['report', 'text', 'report.txt'],
    ['report.Txt', 'text', 'report.Txt'],
    ['report.png', 'text', 'report.png.txt'],
    ['.txt', 'text', '.txt'],
  ] as const)('%s as %s is saved as %s', (name, mode, want) => {
    expect(savedFileName(name, mode)).toBe(want);
  });
});
