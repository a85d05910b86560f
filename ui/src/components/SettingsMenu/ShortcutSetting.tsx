import { useEffect, useState } from 'preact/hooks';
import { getQuickSaveShortcut, QUICK_SAVE_SHORTCUT } from '../../lib/commands';
import { ShortcutField } from '../ShortcutField/ShortcutField';
import type { ShortcutState } from '../ShortcutField/ShortcutField';
import type { SettingControlProps } from './settingItems';

// The quick-save shortcut as a row of the settings: the host keeps it with the other settings,
// and its label (and why it is not held, if so) comes from the host that holds the grab.
export function ShortcutSetting({ item, value, unavailable, onChange }: SettingControlProps) {
  const [shortcut, setShortcut] = useState<ShortcutState | null>(null);

  useEffect(() => {
    let live = true;
    const ask = () =>
      getQuickSaveShortcut().then(
        (answer) => live && setShortcut(answer),
        () => undefined,
      );
    void ask();
    // The desktop may bind the shortcut, or refuse it, a while after the host asked.
    window.addEventListener(QUICK_SAVE_SHORTCUT, ask);
    return () => {
      live = false;
      window.removeEventListener(QUICK_SAVE_SHORTCUT, ask);
    };
  }, [value]);

  return (
    <div class="settings-section__item" data-setting={item.key}>
      <ShortcutField shortcut={shortcut} onChange={onChange} />
      {unavailable !== undefined && <p class="settings-section__note text-xxs">{unavailable}</p>}
    </div>
  );
}
