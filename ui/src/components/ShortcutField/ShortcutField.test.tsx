import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { commonInProgramsWarning, HELD_BY_DESKTOP_NOTE, ShortcutField } from './ShortcutField';
import type { ShortcutState } from './ShortcutField';
import { acceleratorLabel, isCommonInPrograms, recordKey } from './accelerator';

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

describe('acceleratorLabel', () => {
  // The host's labels put the modifiers in this order on every system.
  it.each([
    ['<Control><Shift>s', 'Super', 'Ctrl+Shift+S'],
    ['<Shift><Control>s', 'Super', 'Ctrl+Shift+S'],
    ['<Super><Shift><Alt>Page_Up', 'Super', 'Alt+Shift+Super+Page Up'],
    ['<Meta><Primary>F5', 'Win', 'Ctrl+Win+F5'],
    ['<Ctrl><Mod1>space', 'Super', 'Ctrl+Alt+Space'],
    ['<Alt>F4', 'Super', 'Alt+F4'],
  ])('%s with the logo key called %s reads %s', (accelerator, logoKey, label) => {
    expect(acceleratorLabel(accelerator, logoKey)).toBe(label);
  });
});

describe('isCommonInPrograms', () => {
  it.each([
    ...['s', 'c', 'v', 'x', 'z', 'a', 'p', 'w', 'q', 't', 'n', 'f'].map((key) => [`<Control>${key}`, true]),
    ['<Control><Shift>s', true],
    ['<Alt>F4', true],
    ['<Control><Alt>v', false],
    ['<Control><Alt>s', false],
    ['<Control><Shift>k', false],
    ['<Super>s', false],
    ['<Control>F4', false],
  ])('%s: %s', (accelerator, common) => {
    expect(isCommonInPrograms(accelerator as string)).toBe(common);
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

  describe('a combination programs commonly use', () => {
    const warning = commonInProgramsWarning('Ctrl+Shift+S');
    function recordCommon() {
      const field = setup();
      fireEvent.click(field.button());
      fireEvent.keyDown(field.button(), { key: 'S', ctrlKey: true, shiftKey: true });
      return field;
    }
    const keys = () => screen.getByRole('button', { name: 'Ctrl+Alt+V' });

    it('is not taken before the user confirms it, and the safe answer has the focus', () => {
      const { onChange } = recordCommon();
      expect(screen.getByText(warning)).toBeTruthy();
      expect(onChange).not.toHaveBeenCalled();
      expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Pick another' }));
      expect(keys().textContent).toBe('Ctrl+Alt+V');
    });

    it('is taken when the user confirms it', () => {
      const { onChange } = recordCommon();
      fireEvent.click(screen.getByRole('button', { name: 'Use Ctrl+Shift+S' }));
      expect(onChange.mock.calls).toEqual([['<Control><Shift>s']]);
      expect(screen.queryByText(warning)).toBeNull();
    });

    it('Pick another records again, and the next combination is taken', () => {
      const { onChange } = recordCommon();
      fireEvent.click(screen.getByRole('button', { name: 'Pick another' }));
      expect(screen.queryByText(warning)).toBeNull();
      const recordingKeys = screen.getByRole('button', { name: 'Press keys…' });
      expect(document.activeElement).toBe(recordingKeys);
      fireEvent.keyDown(recordingKeys, { key: 'k', ctrlKey: true, altKey: true });
      expect(onChange.mock.calls).toEqual([['<Control><Alt>k']]);
    });

    it('Escape keeps the shortcut as it was', () => {
      const { onChange } = recordCommon();
      fireEvent.keyDown(screen.getByRole('button', { name: 'Pick another' }), { key: 'Escape' });
      expect(screen.queryByText(warning)).toBeNull();
      expect(onChange).not.toHaveBeenCalled();
      expect(keys().textContent).toBe('Ctrl+Alt+V');
    });
  });

  it('without a label from the host the accelerator is written for people', () => {
    const { button } = setup({ accelerator: '<Shift><Control>s', label: '', error: null });
    expect(button().textContent).toBe('Ctrl+Shift+S');
  });

  it('keys are not recorded unless asked for', () => {
    const { onChange, button } = setup();
    fireEvent.keyDown(button(), { key: 'k', ctrlKey: true });
    expect(onChange).not.toHaveBeenCalled();
  });
});
