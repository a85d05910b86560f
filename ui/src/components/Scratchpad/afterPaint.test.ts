import { afterEach, describe, expect, it, vi } from 'vitest';
import { afterPaint } from './afterPaint';

const WITH_FRAMES: ('setTimeout' | 'clearTimeout' | 'requestAnimationFrame' | 'cancelAnimationFrame')[] = [
  'setTimeout',
  'clearTimeout',
  'requestAnimationFrame',
  'cancelAnimationFrame',
];

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('afterPaint', () => {
  it('runs once after the next frame, however often it is asked for before', () => {
    vi.useFakeTimers({ toFake: WITH_FRAMES });
    const task = vi.fn();
    const later = afterPaint(task);
    later.request();
    later.request();
    later.request();
    expect(task).not.toHaveBeenCalled();
    vi.advanceTimersToNextFrame();
    expect(task).not.toHaveBeenCalled(); // the frame's callbacks run before it is painted
    vi.advanceTimersByTime(1);
    expect(task).toHaveBeenCalledTimes(1);
    expect(later.isPending()).toBe(false);
    vi.advanceTimersByTime(1000);
    expect(task).toHaveBeenCalledTimes(1);
  });

  it('runs all the same when no frame comes (a hidden window)', () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    vi.stubGlobal('requestAnimationFrame', () => 1);
    vi.stubGlobal('cancelAnimationFrame', () => undefined);
    const task = vi.fn();
    afterPaint(task, 250).request();
    vi.advanceTimersByTime(249);
    expect(task).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(task).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['flush runs a waiting task at once, and only once', 'flush', 1],
    ['cancel drops a waiting task', 'cancel', 0],
  ] as const)('%s', (_what, action, runs) => {
    vi.useFakeTimers({ toFake: WITH_FRAMES });
    const task = vi.fn();
    const later = afterPaint(task);
    later.flush();
    expect(task).not.toHaveBeenCalled(); // nothing was waiting
    later.request();
    later[action]();
    expect(task).toHaveBeenCalledTimes(runs);
    vi.advanceTimersByTime(1000);
    expect(task).toHaveBeenCalledTimes(runs);
    expect(later.isPending()).toBe(false);
  });
});
