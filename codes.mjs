// import { PlaybackStatus, PlaybackType } from 'velmora/codes': the same frozen objects as require gives.
import { createRequire } from 'node:module';

const codes = createRequire(import.meta.url)('./codes.js');

export const { PlaybackStatus, PlaybackType } = codes;
export default codes;
