// Type declarations of velmora/codes for ES modules: the names of codes.d.ts, and the CommonJS module's object
// as the default export, as Node.js gives it.
import { PlaybackStatus, PlaybackType } from './codes.js';

export * from './codes.js';
declare const codes: { readonly PlaybackStatus: typeof PlaybackStatus; readonly PlaybackType: typeof PlaybackType };
export default codes;
