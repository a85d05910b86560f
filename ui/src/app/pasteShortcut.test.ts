import { afterEach, describe, expect, it } from 'vitest';
import { isImagePasteKey, isTextField } from './pasteShortcut';

const holsters = [{ id: 'h1', name: 'Shots', path: '/home/me/Shots' }];
const ready = { activeHolsterId: 'h1', holsters };
const ctrlV = { ctrlKey: true, key: 'v' };

afterEach(() => {
  document.body.innerHTML = '';
});

function element(html: string): Element {
  document.body.innerHTML = html;
  return document.body.firstElementChild!;
}

describe('isImagePasteKey', () => {
  it.each([
    { name: 'Ctrl+V with an active holster', key: ctrlV, target: ready, want: true },
    {
      name: 'Shift+Ctrl+V (key "V")',
      key: { ctrlKey: true, shiftKey: true, key: 'V', code: 'KeyV' },
      target: ready,
      want: false,
    },
    { name: 'Ctrl+V with Caps Lock on (key "V", no Shift)', key: { ctrlKey: true, key: 'V', code: 'KeyV' }, target: ready, want: true },
    { name: 'Ctrl+V on a Cyrillic layout (key "м")', key: { ctrlKey: true, key: 'м', code: 'KeyV' }, target: ready, want: true },
    { name: 'Ctrl+V on a Greek layout with Caps Lock (key "Ω")', key: { ctrlKey: true, key: 'Ω', code: 'KeyV' }, target: ready, want: true },
    { name: 'a Latin layout whose V key gives "k"', key: { ctrlKey: true, key: 'k', code: 'KeyV' }, target: ready, want: false },
    { name: 'a Latin layout that gives "v" elsewhere', key: { ctrlKey: true, key: 'v', code: 'Period' }, target: ready, want: true },
    { name: 'a non-Latin key elsewhere', key: { ctrlKey: true, key: 'и', code: 'KeyB' }, target: ready, want: false },
    { name: 'Ctrl+Alt+V', key: { ctrlKey: true, altKey: true, key: 'v', code: 'KeyV' }, target: ready, want: false },
    { name: 'V without Ctrl', key: { ctrlKey: false, key: 'v' }, target: ready, want: false },
    { name: 'Ctrl with another key', key: { ctrlKey: true, key: 'c' }, target: ready, want: false },
    { name: 'no active holster', key: ctrlV, target: { activeHolsterId: null, holsters }, want: false },
    {
      name: 'an active id that is not in the list',
      key: ctrlV,
      target: { activeHolsterId: 'gone', holsters },
      want: false,
    },
    { name: 'no holsters at all', key: ctrlV, target: { activeHolsterId: 'h1', holsters: [] }, want: false },
  ])('$name → $want', ({ key, target, want }) => {
    expect(isImagePasteKey(key, target, document.body)).toBe(want);
  });

  it.each([
    { html: '<input type="text">', want: false },
    { html: '<textarea></textarea>', want: false },
    { html: '<button>x</button>', want: true },
    { html: '<div>x</div>', want: true },
  ])('with the focus on $html → $want', ({ html, want }) => {
    expect(isImagePasteKey(ctrlV, ready, element(html))).toBe(want);
  });

  it('treats no focused element as outside any field', () => {
    expect(isImagePasteKey(ctrlV, ready, null)).toBe(true);
  });
});

describe('isTextField', () => {
  it('counts an editable element as a text field', () => {
    const editable = element('<div contenteditable="true"></div>') as HTMLElement;
    // jsdom does not derive isContentEditable from the attribute.
    Object.defineProperty(editable, 'isContentEditable', { value: true });
    expect(isTextField(editable)).toBe(true);
  });
});
