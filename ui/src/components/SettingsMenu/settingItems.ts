import type { ComponentType } from 'preact';
import type { SettingValue } from '../../lib/hostSettings';
import { ShortcutSetting } from './ShortcutSetting';

// What a row of the settings section is given: its item, the host's value, why it is not
// available (if so) and how to change it.
export interface SettingControlProps {
  item: SettingItem;
  value: SettingValue | undefined;
  unavailable: string | undefined;
  onChange(value: SettingValue): void;
}

// One row of the settings section. Without a control of its own, a row is an on/off switch.
export interface SettingItem {
  key: string;
  label: string;
  Control?: ComponentType<SettingControlProps>;
}

export const SETTING_ITEMS: readonly SettingItem[] = [
  { key: 'startAtLogin', label: 'Start at login' },
  { key: 'keepOnTop', label: 'Keep on top' },
  { key: 'reserveScreenEdge', label: 'Reserve the screen edge' },
  { key: 'notifications', label: 'Notifications' },
  { key: 'quickSaveShortcut', label: 'Quick save', Control: ShortcutSetting },
  { key: 'showPanelShortcut', label: 'Show and hide', Control: ShortcutSetting },
  { key: 'watchClipboard', label: 'Watch the clipboard' },
  { key: 'watchTextAndFiles', label: 'Watch text and files too' },
];
