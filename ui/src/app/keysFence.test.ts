import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { waitForKeysFence } from './keysFence';

const key = (name: string) => {
  const event = new KeyboardEvent('keydown', { key: name, bubbles: true, cancelable: true });
  document.body.dispatchEvent(event);
  return event;
};

describe('waiting for the keys typed before a close', () => {
  let settled: boolean;
  let seen: string[];
  const record = (event: KeyboardEvent) => seen.push(event.key);

  const wait = () => {
    settled = false;
    void waitForKeysFence('F35').then(() => (settled = true));
  };
  const flush = () => vi.advanceTimersByTimeAsync(0);

  beforeEach(() => {
    vi.useFakeTimers();
    seen = [];
    document.addEventListener('keydown', record);
  });
  afterEach(() => {
    document.removeEventListener('keydown', record);
    vi.useRealTimers();
  });

  it('ends on the fence key, which goes no further', async () => {
    wait();
    expect(key('a').defaultPrevented).toBe(false);
    await flush();
    expect(settled).toBe(false);
    expect(key('F35').defaultPrevented).toBe(true);
    await flush();
    expect(settled).toBe(true);
    expect(seen).toEqual(['a']);
    // Once ended, the key is nobody's business here any more.
    key('F35');
    expect(seen).toEqual(['a', 'F35']);
  });

  it('keeps waiting while earlier keys are still coming', async () => {
    wait();
    for (let i = 0; i < 3; i++) {
      await vi.advanceTimersByTimeAsync(900);
      key('x');
    }
    await vi.advanceTimersByTimeAsync(999);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(settled).toBe(true);
  });

  it('gives up after a second without any key', async () => {
    wait();
    await vi.advanceTimersByTimeAsync(999);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(settled).toBe(true);
  });
});
