import { afterEach, describe, expect, it } from 'vitest';
import { limitEditHistory } from './editHistory';

// Counts the frames added to and removed from the body while `act` runs.
async function framesAddedAndRemoved(act: () => void) {
  const seen = { added: 0, removed: 0 };
  const observer = new MutationObserver((records) => {
    for (const record of records) {
      seen.added += [...record.addedNodes].filter((node) => node.nodeName === 'IFRAME').length;
      seen.removed += [...record.removedNodes].filter((node) => node.nodeName === 'IFRAME').length;
    }
  });
  observer.observe(document.body, { childList: true, subtree: true });
  act();
  await Promise.resolve();
  observer.disconnect();
  return seen;
}

let stop: (() => void) | undefined;
afterEach(() => {
  stop?.();
  stop = undefined;
  document.body.innerHTML = '';
});

// Puts the focus in the first element of `html`, types into it when asked (an input event, as
// typing gives), then moves the focus to a button and counts the frames closed meanwhile.
async function leave(html: string, { typed }: { typed: boolean }) {
  document.body.innerHTML = `${html}<button id="elsewhere">x</button>`;
  const field = document.body.firstElementChild as HTMLElement;
  field.focus();
  return framesAddedAndRemoved(() => {
    if (typed) field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText' }));
    document.getElementById('elsewhere')!.focus();
  });
}

describe('limitEditHistory', () => {
  it.each([
    ['a text field typed into', '<input type="text">', true, 1],
    ['a multi-line field typed into', '<textarea></textarea>', true, 1],
    ['a text field nothing was typed into', '<input type="text">', false, 0],
    ['a button', '<button>Add</button>', true, 0],
  ])('leaving %s closes a blank frame %i time(s)', async (_what, html, typed, times) => {
    stop = limitEditHistory();
    const seen = await leave(html, { typed });
    expect(seen).toEqual({ added: times, removed: times });
    expect(document.querySelector('iframe')).toBeNull();
  });

  it('closes a frame once for all that was typed before a field is left', async () => {
    stop = limitEditHistory();
    expect(await leave('<input type="text">', { typed: true })).toEqual({ added: 1, removed: 1 });
    expect(await leave('<input type="text">', { typed: false })).toEqual({ added: 0, removed: 0 });
  });

  it('lets go of the document once stopped', async () => {
    limitEditHistory()();
    expect(await leave('<input type="text">', { typed: true })).toEqual({ added: 0, removed: 0 });
  });
});
