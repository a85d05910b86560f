import { afterEach, describe, expect, it, vi } from 'vitest';
import { RELEASE_EVERY, limitInputRecords } from './inputRecords';

// A window stand-in whose open() is watched; it hands back what `opened` gives.
function fakeWindow(opened: () => Window | null = () => null) {
  const target = new EventTarget() as EventTarget & { open: ReturnType<typeof vi.fn> };
  target.open = vi.fn(opened);
  return target;
}

const press = (win: EventTarget, type: string, init: KeyboardEventInit = {}) =>
  win.dispatchEvent(type.startsWith('key') ? new KeyboardEvent(type, init) : new MouseEvent(type));

// `count` events of the pair (press, release) in turn: typing or clicking.
function presses(win: EventTarget, pair: [string, string], count: number) {
  for (let i = 0; i < count; i++) press(win, pair[i % 2]);
}

let stop: (() => void) | undefined;
afterEach(() => {
  stop?.();
  stop = undefined;
});

describe('limitInputRecords', () => {
  it.each([
    ['key presses and releases', ['keydown', 'keyup'], RELEASE_EVERY - 1, 0],
    ['key presses and releases', ['keydown', 'keyup'], RELEASE_EVERY + 1, 1],
    ['mouse presses and releases', ['mousedown', 'mouseup'], RELEASE_EVERY + 1, 1],
    ['key presses and releases', ['keydown', 'keyup'], 3 * RELEASE_EVERY + 1, 3],
    ['releases only', ['keyup', 'mouseup'], 3 * RELEASE_EVERY, 0],
  ] as const)('%s, %i events: %i release(s)', (_what, pair, count, releases) => {
    const win = fakeWindow();
    stop = limitInputRecords(win as unknown as Window);
    presses(win, [...pair], count);
    expect(win.open).toHaveBeenCalledTimes(releases);
    for (const call of win.open.mock.calls) expect(call).toEqual(['about:blank']);
  });

  it('waits for a press, and for a composed text to end', () => {
    const win = fakeWindow();
    stop = limitInputRecords(win as unknown as Window);
    presses(win, ['keyup', 'mouseup'], RELEASE_EVERY);
    press(win, 'keydown', { isComposing: true });
    expect(win.open).not.toHaveBeenCalled();
    press(win, 'keydown');
    expect(win.open).toHaveBeenCalledTimes(1);
    presses(win, ['keydown', 'keyup'], RELEASE_EVERY - 1);
    expect(win.open).toHaveBeenCalledTimes(1);
  });

  it('closes a window that a host opened after all', () => {
    const close = vi.fn();
    const win = fakeWindow(() => ({ close }) as unknown as Window);
    stop = limitInputRecords(win as unknown as Window);
    presses(win, ['keydown', 'keyup'], RELEASE_EVERY + 1);
    expect(close).toHaveBeenCalledTimes(1);
  });

  it('keeps going when open() throws', () => {
    const win = fakeWindow(() => {
      throw new Error('refused');
    });
    stop = limitInputRecords(win as unknown as Window);
    expect(() => presses(win, ['keydown', 'keyup'], 2 * RELEASE_EVERY + 1)).not.toThrow();
    expect(win.open).toHaveBeenCalledTimes(2);
  });

  it('asks for nothing once stopped', () => {
    const win = fakeWindow();
    limitInputRecords(win as unknown as Window)();
    presses(win, ['keydown', 'keyup'], 2 * RELEASE_EVERY);
    expect(win.open).not.toHaveBeenCalled();
  });
});
