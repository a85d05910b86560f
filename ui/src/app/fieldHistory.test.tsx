import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { act, cleanup, render, screen } from '@testing-library/preact';
import { useState } from 'preact/hooks';
import { GROUP_PAUSE_MS, MAX_FIELD_STEPS, historyKey, keepFieldHistories } from './fieldHistory';

let clock = 0;
let stop: (() => void) | undefined;
beforeEach(() => {
  clock = 0;
  stop = keepFieldHistories(document, () => clock);
});
afterEach(() => {
  stop?.();
  cleanup();
  document.body.innerHTML = '';
});

type Field = HTMLInputElement | HTMLTextAreaElement;

// One edit as the engine makes it: beforeinput, the new value with the caret after it, input.
function edit(field: Field, value: string, inputType = 'insertText', caret = value.length) {
  field.dispatchEvent(new InputEvent('beforeinput', { bubbles: true, cancelable: true, inputType }));
  field.value = value;
  field.setSelectionRange(caret, caret);
  field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType }));
}

// Types `text` at the end one character at a time, `pause` ms apart.
function type(field: Field, text: string, pause = 100) {
  for (const char of text) {
    clock += pause;
    edit(field, field.value + char);
  }
}

const press = (field: Field, key: string, init: KeyboardEventInit = {}) =>
  field.dispatchEvent(new KeyboardEvent('keydown', { key, ctrlKey: true, bubbles: true, cancelable: true, ...init }));
const undo = (field: Field) => press(field, 'z');
const redo = (field: Field) => press(field, 'y');

function field(html = '<input type="text">'): Field {
  document.body.innerHTML = html;
  const element = document.body.firstElementChild as Field;
  element.focus();
  return element;
}

describe('keepFieldHistories', () => {
  it.each([
    ['a one-line field', '<input type="text">'],
    ['a field without a type', '<input>'],
    ['a text area', '<textarea></textarea>'],
  ])('undoes and redoes typing in %s, the selection with it', (_what, html) => {
    const input = field(html);
    type(input, 'buy');
    clock += GROUP_PAUSE_MS + 1;
    type(input, ' milk');
    expect(input.value).toBe('buy milk');
    expect(undo(input)).toBe(false);
    expect([input.value, input.selectionStart, input.selectionEnd]).toEqual(['buy', 3, 3]);
    undo(input);
    expect(input.value).toBe('');
    undo(input);
    expect(input.value).toBe('');
    redo(input);
    redo(input);
    expect(input.value).toBe('buy milk');
  });

  it.each([
    ['Ctrl+Shift+Z', 'Z', { shiftKey: true }],
    ['Ctrl+Y', 'y', {}],
  ])('%s redoes', (_what, key, init) => {
    const input = field();
    type(input, 'note');
    undo(input);
    expect(press(input, key, init)).toBe(false);
    expect(input.value).toBe('note');
  });

  it('makes a new step at a change of kind: typing, then deleting, then a paste', () => {
    const input = field();
    type(input, 'abc');
    edit(input, 'ab', 'deleteContentBackward');
    edit(input, 'ab', 'deleteContentBackward');
    edit(input, 'abPASTED', 'insertFromPaste');
    const seen = [input.value];
    for (let i = 0; i < 3; i++) {
      undo(input);
      seen.push(input.value);
    }
    expect(seen).toEqual(['abPASTED', 'ab', 'abc', '']);
  });

  it('an edit after an undo leaves nothing to redo', () => {
    const input = field();
    type(input, 'first');
    undo(input);
    type(input, 'second');
    redo(input);
    expect(input.value).toBe('second');
    undo(input);
    expect(input.value).toBe('');
  });

  it('keeps the last steps only', () => {
    const input = field();
    for (let i = 0; i < MAX_FIELD_STEPS + 10; i++) edit(input, `v${i}`, 'insertFromPaste');
    let undone = 0;
    for (; undone < 2 * MAX_FIELD_STEPS && input.value !== `v9`; undone++) undo(input);
    expect(undone).toBe(MAX_FIELD_STEPS);
    undo(input);
    expect(input.value).toBe('v9');
  });

  it('leaves other elements and other keys alone', () => {
    const box = field('<input type="checkbox">');
    expect(undo(box)).toBe(true);
    const input = field();
    type(input, 'abc');
    expect(press(input, 'z', { altKey: true })).toBe(true);
    expect(press(input, 'x')).toBe(true);
    expect(input.value).toBe('abc');
  });
});

// A field whose value the window keeps, as the task and holster fields do.
function Controlled({ onEnter }: { onEnter: (text: string) => void }) {
  const [value, setValue] = useState('');
  return (
    <div>
      <input
        aria-label="Add task"
        value={value}
        onInput={(event) => setValue(event.currentTarget.value)}
        onKeyDown={(event) => {
          if (event.key !== 'Enter') return;
          onEnter(value);
          setValue('');
        }}
      />
      <output>{value}</output>
    </div>
  );
}

describe('keepFieldHistories in a field the window keeps', () => {
  it('the window follows an undo, and a value it set is a step of its own', () => {
    const added: string[] = [];
    render(<Controlled onEnter={(text) => added.push(text)} />);
    const input = screen.getByLabelText('Add task') as HTMLInputElement;
    input.focus();
    act(() => type(input, 'buy milk'));
    act(() => void input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true })));
    expect([added, input.value]).toEqual([['buy milk'], '']);

    act(() => void undo(input));
    expect(input.value).toBe('buy milk');
    expect(screen.getByRole('status').textContent).toBe('buy milk');
    act(() => void undo(input));
    expect(screen.getByRole('status').textContent).toBe('');
    act(() => void redo(input));
    expect(screen.getByRole('status').textContent).toBe('buy milk');
  });
});

describe('historyKey', () => {
  it.each([
    ['Ctrl+Z', { key: 'z', code: 'KeyZ' }, 'undo'],
    ['Ctrl+Z with Caps Lock', { key: 'Z', code: 'KeyZ' }, 'undo'],
    ['Ctrl+Shift+Z', { key: 'Z', code: 'KeyZ', shiftKey: true }, 'redo'],
    ['Ctrl+Y', { key: 'y', code: 'KeyY' }, 'redo'],
    ['Ctrl+Z on a layout with Z where Y is', { key: 'z', code: 'KeyY' }, 'undo'],
    ['Ctrl+Z on a Cyrillic layout', { key: 'я', code: 'KeyZ' }, 'undo'],
    ['Ctrl+Shift+Y', { key: 'Y', code: 'KeyY', shiftKey: true }, null],
    ['Ctrl+Alt+Z', { key: 'z', code: 'KeyZ', altKey: true }, null],
    ['Z alone', { key: 'z', code: 'KeyZ', ctrlKey: false }, null],
    ['Ctrl+Z while composing', { key: 'z', code: 'KeyZ', isComposing: true }, null],
  ])('%s', (_what, init, want) => {
    expect(historyKey(new KeyboardEvent('keydown', { ctrlKey: true, ...init }))).toBe(want);
  });
});
