// Type declarations of velmora for ES modules: the names of index.d.ts, and the CommonJS module's object as the
// default export, as Node.js gives it.
import { getCurrentSession, getSessionById, getSessions, Velmora } from './index.js';

export * from './index.js';
declare const velmora: {
  readonly getCurrentSession: typeof getCurrentSession;
  readonly getSessions: typeof getSessions;
  readonly getSessionById: typeof getSessionById;
  readonly Velmora: typeof Velmora;
};
export default velmora;
