import { afterEach, describe, expect, it, vi } from 'vitest';
import { limitEditHistory } from './editHistory';

let stop: (() => void) | undefined;
afterEach(() => {
  stop?.();
  stop = undefined;
  document.body.innerHTML = '';
});

// Puts the focus in the first element of `html`, types into it when asked (an input event, as
// typing gives), then moves the focus to a button.
function leave(html: string, { typed }: { typed: boolean }) {
  document.body.innerHTML = `${html}<button id="elsewhere">x</button>`;
  const field = document.body.firstElementChild as HTMLElement;
  field.focus();
  if (typed) field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText' }));
  document.getElementById('elsewhere')!.focus();
}

describe('limitEditHistory', () => {
  it.each([
    ['a text field typed into', '<input type="text">', true, 1],
    ['a multi-line field typed into', '<textarea></textarea>', true, 1],
    ['editable content typed into', '<div contenteditable="true" tabindex="0"></div>', true, 1],
    ['a text field nothing was typed into', '<input type="text">', false, 0],
    ['a button', '<button>Add</button>', true, 0],
  ])('leaving %s lets go of the edit history %i time(s)', (_what, html, typed, times) => {
    const forget = vi.fn();
    stop = limitEditHistory(document, forget);
    leave(html, { typed });
    expect(forget).toHaveBeenCalledTimes(times);
  });

  it('lets go once for all that was typed before a field is left', () => {
    const forget = vi.fn();
    stop = limitEditHistory(document, forget);
    leave('<input type="text">', { typed: true });
    leave('<input type="text">', { typed: false });
    expect(forget).toHaveBeenCalledTimes(1);
  });

  it('lets go of the document once stopped', () => {
    const forget = vi.fn();
    limitEditHistory(document, forget)();
    leave('<input type="text">', { typed: true });
    expect(forget).not.toHaveBeenCalled();
  });
});
