#include "components/trusted_web_peer_guard.h"

#include <QWebEngineScript>

namespace onboarding::trusted_web_peer_guard {
namespace {

// Runs before any script of the document. What it calls later, once the page's scripts have run,
// it took beforehand (`Reflect.apply`, the descriptors, the original getters and methods), and
// its loops use no iterator, so a page that replaces those of its world changes nothing here.
// A window of another origin throws at the first touch: the engine loaded its document and runs
// this script there itself.
const char kPeerGuardSource[] = R"js((() => {
  'use strict';
  const apply = Reflect.apply;
  const describe = Object.getOwnPropertyDescriptor;
  const define = Object.defineProperty;
  const worldOf = Object.getPrototypeOf;
  const weakHas = WeakSet.prototype.has;
  const weakAdd = WeakSet.prototype.add;
  const listen = EventTarget.prototype.addEventListener;
  const observe = MutationObserver.prototype.observe;
  const root = window.top;
  const peerNames = ['RTCPeerConnection', 'webkitRTCPeerConnection', 'RTCDataChannel'];
  const frameElements = ['HTMLIFrameElement', 'HTMLFrameElement', 'HTMLObjectElement'];
  const insertingMethods = [
    ['Node', ['appendChild', 'insertBefore', 'replaceChild']],
    ['Element', ['append', 'prepend', 'replaceChildren', 'before', 'after', 'replaceWith',
                 'insertAdjacentElement', 'insertAdjacentHTML']],
    ['CharacterData', ['before', 'after', 'replaceWith']],
    ['DocumentType', ['before', 'after', 'replaceWith']],
    ['Document', ['append', 'prepend', 'replaceChildren', 'write', 'writeln', 'execCommand']],
    ['DocumentFragment', ['append', 'prepend', 'replaceChildren']],
    ['Range', ['insertNode', 'surroundContents']],
  ];
  const insertingSetters = [['Element', ['innerHTML', 'outerHTML']], ['ShadowRoot', ['innerHTML']]];
  // A window's prototype is its world's own and cannot be changed; a document is watched once.
  const watchedWorlds = new WeakSet();
  const watchedDocuments = new WeakSet();
  const once = (set, key) => {
    if (apply(weakHas, set, [key])) return false;
    apply(weakAdd, set, [key]);
    return true;
  };

  let guard;
  const guardFramesOf = (w) => {
    let count = 0;
    try { count = w.length; } catch (e) { return; }
    for (let i = 0; i < count; i++) {
      let frame;
      try { frame = w[i]; } catch (e) { continue; }
      if (frame) {
        guard(frame);
        guardFramesOf(frame);
      }
    }
  };
  const guardAll = () => guardFramesOf(root);

  // What the calls that insert nodes do not see: the parser's frames, before its next script,
  // and a frame whose load event comes while the call that inserts it still runs (a frame with
  // nothing to load gets it at once). A load event does not reach the window, so the document
  // listens; `document.open` drops its listeners, so a document opened listens again.
  const observer = new MutationObserver(guardAll);
  const listenForLoads = (d) => apply(listen, d, ['load', guardAll, {__proto__: null, capture: true}]);
  const watchDocument = (d) => {
    if (!once(watchedDocuments, d)) return;
    apply(observe, observer, [d, {__proto__: null, childList: true, subtree: true}]);
    listenForLoads(d);
  };

  const wrapMethod = (owner, name, after) => {
    const d = describe(owner, name);
    if (!d || typeof d.value !== 'function') return;
    const original = d.value;
    const wrapped = {
      [name](...args) {
        let result;
        try {
          result = apply(original, this, args);
          return result;
        } finally {
          after(this, result);
        }
      },
    }[name];
    define(owner, name, {__proto__: null, value: wrapped, writable: d.writable,
                         enumerable: d.enumerable, configurable: true});
  };
  const wrapSetter = (owner, name) => {
    const d = describe(owner, name);
    if (!d || typeof d.set !== 'function') return;
    const original = d.set;
    define(owner, name, {__proto__: null, get: d.get, enumerable: d.enumerable, configurable: true,
                         set: function (value) {
                           try { apply(original, this, [value]); } finally { guardAll(); }
                         }});
  };
  const wrapFrameGetters = (proto) => {
    const windowOf = describe(proto, 'contentWindow').get;
    const names = ['contentWindow', 'contentDocument'];
    for (let i = 0; i < names.length; i++) {
      const d = describe(proto, names[i]);
      const original = d.get;
      define(proto, names[i], {__proto__: null, set: d.set, enumerable: d.enumerable,
                               configurable: true, get: function () {
                                 const frame = apply(windowOf, this, []);
                                 if (frame) guard(frame);
                                 return apply(original, this, []);
                               }});
    }
  };
  // A window the customer's tap opens is of the page's origin until it loads a page.
  const wrapOpen = (w) => {
    const d = describe(w, 'open');
    if (!d || typeof d.value !== 'function') return;
    const original = d.value;
    define(w, 'open', {__proto__: null, writable: d.writable, enumerable: d.enumerable,
                       configurable: true, value: function open(...args) {
                         const opened = apply(original, this, args);
                         if (opened) guard(opened);
                         return opened;
                       }});
  };

  const watchWorld = (w) => {
    if (!once(watchedWorlds, worldOf(w))) return;
    for (let i = 0; i < frameElements.length; i++) {
      wrapFrameGetters(w[frameElements[i]].prototype);
    }
    for (let i = 0; i < insertingMethods.length; i++) {
      const proto = w[insertingMethods[i][0]].prototype;
      const names = insertingMethods[i][1];
      for (let j = 0; j < names.length; j++) wrapMethod(proto, names[j], guardAll);
    }
    for (let i = 0; i < insertingSetters.length; i++) {
      const proto = w[insertingSetters[i][0]].prototype;
      const names = insertingSetters[i][1];
      for (let j = 0; j < names.length; j++) wrapSetter(proto, names[j]);
    }
    // With three arguments `document.open` opens a window, as `window.open` does.
    wrapMethod(w.Document.prototype, 'open', (d, opened) => {
      try { listenForLoads(d); } catch (e) {}
      if (opened && opened !== d) guard(opened);
      guardAll();
    });
    wrapOpen(w);
  };

  guard = (w) => {
    try {
      for (let i = 0; i < peerNames.length; i++) delete w[peerNames[i]];
      watchWorld(w);
      watchDocument(w.document);
    } catch (e) {}
  };
  guard(window);
})();)js";

}  // namespace

QWebEngineScript script() {
    QWebEngineScript script;
    script.setName(QStringLiteral("onboarding-without-peer-connections"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(QString::fromUtf8(kPeerGuardSource));
    return script;
}

}  // namespace onboarding::trusted_web_peer_guard
