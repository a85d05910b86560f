import { describe, expect, it } from 'vitest';
import { isCommitEnter, isLeaveEscape } from './keys';

const key = (key: string, isComposing = false, keyCode = 0) => ({ key, isComposing, keyCode });

describe('keys during input-method composition', () => {
  it.each([
    { name: 'a plain Enter', event: key('Enter', false, 13), enter: true, escape: false },
    { name: 'Enter that picks a candidate', event: key('Enter', true, 13), enter: false, escape: false },
    { name: 'Enter reported only by key code 229', event: key('Enter', false, 229), enter: false, escape: false },
    { name: 'a plain Escape', event: key('Escape', false, 27), enter: false, escape: true },
    { name: 'Escape that drops a composition', event: key('Escape', true, 27), enter: false, escape: false },
    { name: 'Escape reported by key code 229', event: key('Escape', false, 229), enter: false, escape: false },
    { name: 'another key', event: key('a'), enter: false, escape: false },
  ])('$name: commits $enter, leaves $escape', ({ event, enter, escape }) => {
    expect(isCommitEnter(event)).toBe(enter);
    expect(isLeaveEscape(event)).toBe(escape);
  });
});
