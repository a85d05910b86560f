import { describe, expect, it } from 'vitest';
import { defaultFileName } from './defaultFileName';

describe('defaultFileName', () => {
  it.each([
    ['image', new Date(2025, 2, 7, 9, 15, 2), 'screenshot-2025-03-07-091502'],
    ['text', new Date(2025, 2, 7, 9, 15, 2), 'note-2025-03-07-091502'],
    ['image', new Date(2024, 11, 31, 23, 59, 59), 'screenshot-2024-12-31-235959'],
    ['text', new Date(2026, 0, 1, 0, 0, 0), 'note-2026-01-01-000000'],
  ] as const)('%s at %s gives %s', (mode, now, name) => {
    expect(defaultFileName(mode, now)).toBe(name);
  });

  it('uses the current local time when none is given', () => {
    const name = defaultFileName('text');
    expect(name).toMatch(/^note-\d{4}-\d{2}-\d{2}-\d{6}$/);
  });
});
