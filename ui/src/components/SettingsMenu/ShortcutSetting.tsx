import { useEffect, useState } from 'preact/hooks';
import { getPanelKeyShortcut, getQuickSaveShortcut, PANEL_KEY_SHORTCUT, QUICK_SAVE_SHORTCUT } from '../../lib/commands';
import { ShortcutField } from '../ShortcutField/ShortcutField';
import type { ShortcutState } from '../ShortcutField/ShortcutField';
import type { SettingControlProps } from './settingItems';

// Where each shortcut's label (and why it is not held, if so) comes from: the host that holds
// the grab, which says when that answer may have changed.
interface ShortcutSource {
  ask(): Promise<ShortcutState>;
  changed: string;
  clearable: boolean;
}

const SOURCES: Record<string, ShortcutSource> = {
  quickSaveShortcut: { ask: getQuickSaveShortcut, changed: QUICK_SAVE_SHORTCUT, clearable: false },
  showPanelShortcut: { ask: getPanelKeyShortcut, changed: PANEL_KEY_SHORTCUT, clearable: true },
};

// A global shortcut as a row of the settings: the host keeps it with the other settings.
export function ShortcutSetting({ item, value, unavailable, onChange }: SettingControlProps) {
  const [shortcut, setShortcut] = useState<ShortcutState | null>(null);
  const source = SOURCES[item.key];

  useEffect(() => {
    if (!source) return;
    let live = true;
    const ask = () =>
      source.ask().then(
        (answer) => live && setShortcut(answer),
        () => undefined,
      );
    void ask();
    // The desktop may bind the shortcut, or refuse it, a while after the host asked.
    window.addEventListener(source.changed, ask);
    return () => {
      live = false;
      window.removeEventListener(source.changed, ask);
    };
  }, [value, source]);

  return (
    <div class="settings-section__item" data-setting={item.key}>
      <ShortcutField
        shortcut={shortcut}
        onChange={onChange}
        caption={item.label}
        clearable={source?.clearable ?? false}
      />
      {unavailable !== undefined && <p class="settings-section__note text-xxs">{unavailable}</p>}
    </div>
  );
}
