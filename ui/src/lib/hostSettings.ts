// The host's own settings (start at login, keep on top, ...), kept by the host in its settings
// file and put in force there; the page only shows and changes them.
import { invoke } from './bridge';

export type SettingValue = boolean | string;

export interface HostSettings {
  values: Record<string, SettingValue>;
  // Settings that cannot be used in this session, with the reason to show.
  unavailable: Record<string, string>;
}

export const getHostSettings = () => invoke<HostSettings>('plugin:settings|get', {});

// Answers the settings as they are after the change.
export const setHostSetting = (key: string, value: SettingValue) =>
  invoke<HostSettings>('plugin:settings|set', { key, value });
