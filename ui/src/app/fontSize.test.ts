import { afterEach, describe, expect, it, vi } from 'vitest';
import { applyRootFontSize } from './fontSize';

const root = document.documentElement;

// Records, at each forced layout of the root, its font size and whether transitions were held.
function watchLayouts() {
  const seen: Array<{ fontSize: string; held: boolean }> = [];
  const spy = vi.spyOn(root, 'offsetHeight', 'get').mockImplementation(() => {
    seen.push({ fontSize: root.style.fontSize, held: root.classList.contains('no-transitions') });
    return 0;
  });
  return { seen, spy };
}

afterEach(() => {
  vi.restoreAllMocks();
  root.style.fontSize = '';
  root.className = '';
});

describe('applyRootFontSize', () => {
  it('lays out the new size with transitions held, then lets them run again', () => {
    root.classList.add('other');
    const { seen } = watchLayouts();
    applyRootFontSize(15);
    expect(seen).toEqual([{ fontSize: '15px', held: true }]);
    expect(root.style.fontSize).toBe('15px');
    expect([...root.classList]).toEqual(['other']);
  });

  it('leaves the page alone when the size is already applied', () => {
    root.style.fontSize = '13px';
    const { seen } = watchLayouts();
    applyRootFontSize(13);
    expect(seen).toEqual([]);
    expect(root.classList.contains('no-transitions')).toBe(false);
  });
});
