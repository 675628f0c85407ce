// import { PlaybackStatus, PlaybackType } from 'velmora/codes': the same frozen objects as require gives.
import codes from './codes.js';

export const { PlaybackStatus, PlaybackType } = codes;
export default codes;
