import { useEffect, useState } from 'preact/hooks';
import { errorText } from '../../lib/bridge';
import { getHostSettings, setHostSetting } from '../../lib/hostSettings';
import type { HostSettings, SettingValue } from '../../lib/hostSettings';
import { SETTING_ITEMS } from './settingItems';
import type { SettingItem } from './settingItems';
import { SwitchSetting } from './SwitchSetting';
import './SettingsSection.css';

export interface SettingsSectionProps {
  items?: readonly SettingItem[];
}

// The host's settings, read afresh each time the menu opens so that a change made outside the
// program (an autostart entry removed by hand) shows as it is.
export function SettingsSection({ items = SETTING_ITEMS }: SettingsSectionProps) {
  const [settings, setSettings] = useState<HostSettings | null>(null);
  const [problem, setProblem] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    getHostSettings().then(
      (answer) => live && setSettings(answer),
      (error) => live && setProblem(errorText(error)),
    );
    return () => {
      live = false;
    };
  }, []);

  const change = (key: string, value: SettingValue) => {
    setProblem(null);
    setHostSetting(key, value).then(setSettings, (error) => {
      setProblem(errorText(error));
      // The host may have put part of it in force: show what really holds now.
      getHostSettings().then(setSettings, () => undefined);
    });
  };

  return (
    <div class="settings-section" role="group" aria-label="Settings">
      <div class="settings-section__caption">Settings</div>
      {items.map((item) => {
        const Control = item.Control ?? SwitchSetting;
        return (
          <Control
            key={item.key}
            item={item}
            value={settings?.values[item.key]}
            unavailable={settings?.unavailable[item.key]}
            onChange={(value) => change(item.key, value)}
          />
        );
      })}
      {problem !== null && (
        <p class="settings-section__problem text-xxs" role="alert">
          {problem}
        </p>
      )}
    </div>
  );
}
