import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/preact';
import { afterEach, describe, expect, it } from 'vitest';
import { installFakeHost, removeFakeHost } from '../../app/testing/fakeHost';
import { PANEL_KEY_SHORTCUT, QUICK_SAVE_SHORTCUT } from '../../lib/commands';
import type { HostSettings } from '../../lib/hostSettings';
import { SettingsSection } from './SettingsSection';

afterEach(() => {
  cleanup();
  removeFakeHost();
});

// A host that keeps settings like the real one: set answers the whole state after the change.
function hostWith(initial: HostSettings, refuse: Record<string, string> = {}) {
  const state: HostSettings = structuredClone(initial);
  return installFakeHost({
    commands: {
      'plugin:settings|get': () => structuredClone(state),
      'plugin:settings|set': ({ key, value }) => {
        const name = key as string;
        if (refuse[name] !== undefined) return Promise.reject(refuse[name]);
        state.values[name] = value as boolean | string;
        return structuredClone(state);
      },
      // The host labels the combination it holds, the one kept in the settings.
      'plugin:quick_save|shortcut': () => {
        const accelerator = state.values.quickSaveShortcut as string;
        return { accelerator, label: LABELS[accelerator] ?? accelerator, error: null };
      },
      'plugin:panel_key|shortcut': () => {
        const accelerator = state.values.showPanelShortcut as string;
        return { accelerator, label: LABELS[accelerator] ?? accelerator, error: null };
      },
    },
  });
}

const LABELS: Record<string, string> = {
  '<Control><Alt>v': 'Ctrl+Alt+V',
  '<Control><Alt>k': 'Ctrl+Alt+K',
  '<Super>p': 'Super+P',
  '': '',
};

const DEFAULTS: HostSettings = {
  values: {
    startAtLogin: false,
    keepOnTop: false,
    reserveScreenEdge: false,
    notifications: true,
    quickSaveShortcut: '<Control><Alt>v',
    showPanelShortcut: '',
    watchClipboard: false,
    watchTextAndFiles: false,
  },
  unavailable: {},
};

const switchFor = (label: string) => screen.getByRole('switch', { name: label });
const checked = (label: string) => switchFor(label).getAttribute('aria-checked');

describe('SettingsSection', () => {
  it('shows every setting with the state the host answers', async () => {
    hostWith({ ...DEFAULTS, values: { ...DEFAULTS.values, startAtLogin: true, watchClipboard: true } });
    render(<SettingsSection />);
    await waitFor(() => expect(checked('Start at login')).toBe('true'));
    const table: [string, string][] = [
      ['Start at login', 'true'],
      ['Keep on top', 'false'],
      ['Reserve the screen edge', 'false'],
      ['Notifications', 'true'],
      ['Watch the clipboard', 'true'],
      ['Watch text and files too', 'false'],
    ];
    for (const [label, state] of table) {
      expect(checked(label)).toBe(state);
      expect((switchFor(label) as HTMLButtonElement).disabled).toBe(false);
    }
  });

  it('changes a setting through the host and shows the answered state', async () => {
    const host = hostWith(DEFAULTS);
    render(<SettingsSection />);
    await waitFor(() => expect(checked('Notifications')).toBe('true'));
    fireEvent.click(switchFor('Keep on top'));
    await waitFor(() => expect(checked('Keep on top')).toBe('true'));
    fireEvent.click(switchFor('Notifications'));
    await waitFor(() => expect(checked('Notifications')).toBe('false'));
    fireEvent.click(switchFor('Watch the clipboard'));
    await waitFor(() => expect(checked('Watch the clipboard')).toBe('true'));
    fireEvent.click(switchFor('Watch text and files too'));
    await waitFor(() => expect(checked('Watch text and files too')).toBe('true'));
    expect(host.calls('plugin:settings|set')).toEqual([
      { key: 'keepOnTop', value: true },
      { key: 'notifications', value: false },
      { key: 'watchClipboard', value: true },
      { key: 'watchTextAndFiles', value: true },
    ]);
  });

  it('disables a setting the session cannot use and says why', async () => {
    hostWith({ ...DEFAULTS, unavailable: { reserveScreenEdge: 'Not available on Wayland' } });
    render(<SettingsSection />);
    await waitFor(() => expect(screen.getByText('Not available on Wayland')).toBeTruthy());
    expect((switchFor('Reserve the screen edge') as HTMLButtonElement).disabled).toBe(true);
    expect((switchFor('Keep on top') as HTMLButtonElement).disabled).toBe(false);
  });

  it('shows a refused change and keeps the real state', async () => {
    hostWith(DEFAULTS, { startAtLogin: 'Permission denied (os error 13)' });
    render(<SettingsSection />);
    await waitFor(() => expect(checked('Start at login')).toBe('false'));
    fireEvent.click(switchFor('Start at login'));
    await waitFor(() =>
      expect(screen.getByRole('alert').textContent).toBe('Permission denied (os error 13)'),
    );
    expect(checked('Start at login')).toBe('false');
  });

  it('reads the settings afresh each time it is shown', async () => {
    const host = hostWith(DEFAULTS);
    const first = render(<SettingsSection />);
    await waitFor(() => expect(checked('Start at login')).toBe('false'));
    first.unmount();
    host.commands['plugin:settings|get'] = () => ({
      ...DEFAULTS,
      values: { ...DEFAULTS.values, startAtLogin: true },
    });
    render(<SettingsSection />);
    await waitFor(() => expect(checked('Start at login')).toBe('true'));
    expect(host.calls('plugin:settings|get')).toHaveLength(2);
  });

  describe('the quick-save shortcut', () => {
    const keys = () => screen.getByRole('button', { name: /Ctrl\+Alt|Press keys/ });

    it('records a new combination, keeps it through the host and shows its label', async () => {
      const host = hostWith(DEFAULTS);
      render(<SettingsSection />);
      await waitFor(() => expect(keys().textContent).toBe('Ctrl+Alt+V'));
      fireEvent.click(keys());
      fireEvent.keyDown(keys(), { key: 'k', altKey: true, ctrlKey: true });
      await waitFor(() => expect(keys().textContent).toBe('Ctrl+Alt+K'));
      expect(host.calls('plugin:settings|set')).toEqual([{ key: 'quickSaveShortcut', value: '<Control><Alt>k' }]);
    });

    it('asks the host again when it tells that the desktop has bound the shortcut', async () => {
      let bound = false;
      installFakeHost({
        commands: {
          'plugin:settings|get': () => structuredClone(DEFAULTS),
          'plugin:quick_save|shortcut': () => ({
            accelerator: '<Control><Alt>v',
            label: bound ? 'Ctrl+Alt+Shift+V' : 'Ctrl+Alt+V',
            error: null,
            heldByDesktop: bound,
          }),
        },
      });
      render(<SettingsSection />);
      await waitFor(() => expect(keys().textContent).toBe('Ctrl+Alt+V'));
      bound = true;
      window.dispatchEvent(new CustomEvent(QUICK_SAVE_SHORTCUT, { detail: null }));
      await waitFor(() => expect(keys().textContent).toBe('Ctrl+Alt+Shift+V'));
      expect((keys() as HTMLButtonElement).disabled).toBe(true);
    });

    it('a combination another program holds is refused with its message in the menu', async () => {
      hostWith(DEFAULTS, { quickSaveShortcut: 'Ctrl+Alt+K is already taken by another program' });
      render(<SettingsSection />);
      await waitFor(() => expect(keys().textContent).toBe('Ctrl+Alt+V'));
      fireEvent.click(keys());
      fireEvent.keyDown(keys(), { key: 'k', altKey: true, ctrlKey: true });
      await waitFor(() =>
        expect(screen.getByRole('alert').textContent).toBe('Ctrl+Alt+K is already taken by another program'),
      );
      expect(keys().textContent).toBe('Ctrl+Alt+V');
    });
  });

  describe('the show-and-hide shortcut', () => {
    const row = () => screen.getByRole('group', { name: 'Show and hide shortcut' });
    const keys = () => within(row()).getByRole('button', { name: /—|Super|Ctrl|Press keys/ });

    it('starts unset, records a combination through the host and can be cleared again', async () => {
      const host = hostWith(DEFAULTS);
      render(<SettingsSection />);
      await waitFor(() => expect(keys().textContent).toBe('—'));
      expect(within(row()).queryByRole('button', { name: 'Clear the show and hide shortcut' })).toBeNull();
      fireEvent.click(keys());
      fireEvent.keyDown(keys(), { key: 'p', metaKey: true });
      await waitFor(() => expect(keys().textContent).toBe('Super+P'));
      fireEvent.click(within(row()).getByRole('button', { name: 'Clear the show and hide shortcut' }));
      await waitFor(() => expect(keys().textContent).toBe('—'));
      expect(host.calls('plugin:settings|set')).toEqual([
        { key: 'showPanelShortcut', value: '<Super>p' },
        { key: 'showPanelShortcut', value: '' },
      ]);
    });

    it("quick save's combination is refused with the host's message", async () => {
      hostWith(DEFAULTS, { showPanelShortcut: 'Quick save already uses this combination' });
      render(<SettingsSection />);
      await waitFor(() => expect(keys().textContent).toBe('—'));
      fireEvent.click(keys());
      fireEvent.keyDown(keys(), { key: 'v', altKey: true, ctrlKey: true });
      await waitFor(() =>
        expect(screen.getByRole('alert').textContent).toBe('Quick save already uses this combination'),
      );
      expect(keys().textContent).toBe('—');
    });

    it('asks the host again when it tells that the answer has changed, and says why it is unavailable', async () => {
      let error: string | null = null;
      installFakeHost({
        commands: {
          'plugin:settings|get': () => ({
            values: { ...DEFAULTS.values, showPanelShortcut: '<Super>p' },
            unavailable: { showPanelShortcut: 'Not available on Windows yet' },
          }),
          'plugin:panel_key|shortcut': () => ({ accelerator: '<Super>p', label: 'Super+P', error }),
        },
      });
      render(<SettingsSection />);
      await waitFor(() => expect(keys().textContent).toBe('Super+P'));
      expect(within(row().parentElement as HTMLElement).getByText('Not available on Windows yet')).toBeTruthy();
      error = 'Super+P is already taken by another program';
      window.dispatchEvent(new CustomEvent(PANEL_KEY_SHORTCUT, { detail: null }));
      await waitFor(() => expect(within(row()).getByText('Super+P is already taken by another program')).toBeTruthy());
    });
  });
});
