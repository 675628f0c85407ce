// import { getSessions } from 'velmora' and import velmora from 'velmora': the CommonJS module's four names, and
// the module itself as the default export. The addon is loaded once, by index.js, whichever way it is imported.
import velmora from './index.js';

export const { getCurrentSession, getSessions, getSessionById, Velmora } = velmora;
export default velmora;
