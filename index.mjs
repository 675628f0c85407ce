// import { getSessions } from 'velmora' and import velmora from 'velmora': the CommonJS module's four names, and
// the module itself as the default export. index.js is loaded with require, so an ES module and a CommonJS module
// share one load of the addon; and a failed load is one exception here, not one per module job.
import { createRequire } from 'node:module';

const velmora = createRequire(import.meta.url)('./index.js');

export const { getCurrentSession, getSessions, getSessionById, Velmora } = velmora;
export default velmora;
