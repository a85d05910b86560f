import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { afterPause } from './afterPause';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('afterPause', () => {
  it('runs once when the requests have paused, however many came before', () => {
    const task = vi.fn();
    const later = afterPause(task, 250);
    for (let i = 0; i < 5; i++) {
      later.request();
      vi.advanceTimersByTime(200);
    }
    expect(task).not.toHaveBeenCalled();
    expect(later.isPending()).toBe(true);
    vi.advanceTimersByTime(50);
    expect(task).toHaveBeenCalledTimes(1);
    expect(later.isPending()).toBe(false);
    vi.advanceTimersByTime(1000);
    expect(task).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['flush runs a waiting task at once, and only once', 'flush', 1],
    ['cancel drops a waiting task', 'cancel', 0],
  ] as const)('%s', (_what, action, runs) => {
    const task = vi.fn();
    const later = afterPause(task);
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
