import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { HELD_BY_DESKTOP_NOTE, ShortcutField } from './ShortcutField';
import type { ShortcutState } from './ShortcutField';
import { recordKey } from './accelerator';

afterEach(cleanup);

const key = (key: string, mods: Partial<Record<'ctrlKey' | 'altKey' | 'shiftKey' | 'metaKey', boolean>> = {}) => ({
  key,
  ctrlKey: false,
  altKey: false,
  shiftKey: false,
  metaKey: false,
  ...mods,
});

describe('recordKey', () => {
  it.each([
    [key('v', { ctrlKey: true, altKey: true }), { kind: 'accelerator', accelerator: '<Control><Alt>v' }],
    [key('S', { ctrlKey: true, shiftKey: true }), { kind: 'accelerator', accelerator: '<Control><Shift>s' }],
    [key('F9', { metaKey: true }), { kind: 'accelerator', accelerator: '<Super>F9' }],
    [key('PrintScreen', { altKey: true }), { kind: 'accelerator', accelerator: '<Alt>Print' }],
    [key(' ', { ctrlKey: true }), { kind: 'accelerator', accelerator: '<Control>space' }],
    [key('Control', { ctrlKey: true }), { kind: 'pending' }],
    [key('Escape'), { kind: 'cancel' }],
    [key('v'), { kind: 'invalid', message: 'Use Ctrl, Alt or Super with a key' }],
    [key('V', { shiftKey: true }), { kind: 'invalid', message: 'Use Ctrl, Alt or Super with a key' }],
  ])('%o gives %o', (event, expected) => {
    expect(recordKey(event)).toEqual(expected);
  });

  it('names the logo key as the system does', () => {
    expect(recordKey(key('v', { shiftKey: true }), 'Win')).toEqual({
      kind: 'invalid',
      message: 'Use Ctrl, Alt or Win with a key',
    });
  });
});

describe('ShortcutField', () => {
  const shortcut: ShortcutState = { accelerator: '<Control><Alt>v', label: 'Ctrl+Alt+V', error: null };

  function setup(state = shortcut) {
    const onChange = vi.fn();
    render(<ShortcutField shortcut={state} onChange={onChange} />);
    return { onChange, button: () => screen.getByRole('button') };
  }

  it('shows the shortcut and records the next combination', () => {
    const { onChange, button } = setup();
    expect(button().textContent).toBe('Ctrl+Alt+V');
    fireEvent.click(button());
    expect(button().textContent).toBe('Press keys…');
    fireEvent.keyDown(button(), { key: 'Alt', altKey: true });
    expect(onChange).not.toHaveBeenCalled();
    fireEvent.keyDown(button(), { key: 'k', altKey: true, ctrlKey: true });
    expect(onChange.mock.calls).toEqual([['<Control><Alt>k']]);
    expect(button().textContent).toBe('Ctrl+Alt+V');
  });

  it('Escape cancels without a change', () => {
    const { onChange, button } = setup();
    fireEvent.click(button());
    fireEvent.keyDown(button(), { key: 'Escape' });
    expect(onChange).not.toHaveBeenCalled();
    expect(button().textContent).toBe('Ctrl+Alt+V');
  });

  it('a key without Ctrl, Alt or Super keeps recording and says why', () => {
    const { onChange, button } = setup();
    fireEvent.click(button());
    fireEvent.keyDown(button(), { key: 'x' });
    expect(onChange).not.toHaveBeenCalled();
    expect(screen.getByText('Use Ctrl, Alt or Super with a key')).toBeTruthy();
    expect(button().textContent).toBe('Press keys…');
  });

  it('a shortcut the desktop holds shows its label and where to change it, and records nothing', () => {
    const { onChange, button } = setup({ ...shortcut, label: 'Meta+Shift+S', heldByDesktop: true });
    expect(button().textContent).toBe('Meta+Shift+S');
    expect((button() as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText(HELD_BY_DESKTOP_NOTE)).toBeTruthy();
    fireEvent.click(button());
    fireEvent.keyDown(button(), { key: 'k', altKey: true, ctrlKey: true });
    expect(onChange).not.toHaveBeenCalled();
    expect(button().textContent).toBe('Meta+Shift+S');
  });

  it('a shortcut the program holds says nothing of the desktop', () => {
    setup();
    expect(screen.queryByText(HELD_BY_DESKTOP_NOTE)).toBeNull();
  });

  it("shows the host's reason when the shortcut could not be taken", () => {
    setup({ ...shortcut, error: 'Ctrl+Alt+V is already taken by another program' });
    expect(screen.getByText('Ctrl+Alt+V is already taken by another program')).toBeTruthy();
  });

  it('keys are not recorded unless asked for', () => {
    const { onChange, button } = setup();
    fireEvent.keyDown(button(), { key: 'k', ctrlKey: true });
    expect(onChange).not.toHaveBeenCalled();
  });
});
