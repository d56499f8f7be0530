/*
 * Builds the user script that the web engine injects at document creation into the main world of
 * every frame, carrying the embedded JavaScript. That JavaScript first captures the engine's
 * functions and getters. It then deletes the peer-connection constructors from its own window and
 * watches it. Watching wraps, once per world, the frame elements' getters, a message's source,
 * attachShadow, document.open, write, writeln and window.open. It also rescans tracked windows on
 * insertion events, observer callbacks and load events. Windows and shadow roots are held as weak
 * references and pruned on each pass. A reached window is watched only while its document's
 * address is about:blank.
 */
#include "components/trusted_web_peer_guard.h"

#include <QWebEngineScript>

namespace onboarding::trusted_web_peer_guard {
namespace {

// Runs before any script of the document. Everything it calls later, once the page's scripts
// have run, it took beforehand (`Reflect.apply`, the descriptors, the engine's own getters and
// methods), its loops use no iterator and it writes its lists with `defineProperty`, so a page
// that replaces what its world offers changes nothing here. It counts a window's frames with the
// engine's `length` getter taken here, never with the `length` a page may have replaced, and
// takes them by index, which no page can redefine.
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
  const WeakReference = WeakRef;
  const deref = WeakRef.prototype.deref;
  const listen = EventTarget.prototype.addEventListener;
  const observe = MutationObserver.prototype.observe;
  const getterOf = (owner, name) => describe(owner, name).get;
  const frameCountOf = getterOf(window, 'length');
  const windowItself = getterOf(window, 'window');
  const documentOf = getterOf(window, 'document');
  const viewOf = getterOf(Document.prototype, 'defaultView');
  const addressOf = getterOf(Document.prototype, 'URL');
  const targetOf = getterOf(Event.prototype, 'target');
  const nodeTypeOf = getterOf(Node.prototype, 'nodeType');
  const isConnected = getterOf(Node.prototype, 'isConnected');
  const matches = Element.prototype.matches;
  const queryInElement = Element.prototype.querySelector;
  const queryAll = [Document.prototype.querySelectorAll, DocumentFragment.prototype.querySelectorAll];
  const countOf = getterOf(NodeList.prototype, 'length');
  const itemOf = NodeList.prototype.item;
  const peerNames = ['RTCPeerConnection', 'webkitRTCPeerConnection', 'RTCDataChannel'];
  // The elements whose window a script takes from the element itself; an embed's frame is
  // reached by index only.
  const frameElements = ['HTMLIFrameElement', 'HTMLFrameElement', 'HTMLObjectElement'];
  const windowGetters = [];
  for (let i = 0; i < frameElements.length; i++) {
    windowGetters[i] = getterOf(window[frameElements[i]].prototype, 'contentWindow');
  }
  const frameSelector = 'iframe, frame, object, embed';
  const laterFrameSelector = 'object, embed';
  const capture = {__proto__: null, capture: true};

  // A window's prototype is its world's own and cannot be changed; a window, a document or a
  // shadow root is watched once.
  const watchedWorlds = new WeakSet();
  const watchedWindows = new WeakSet();
  const watchedNodes = new WeakSet();
  const once = (set, key) => {
    if (apply(weakHas, set, [key])) return false;
    apply(weakAdd, set, [key]);
    return true;
  };
  const append = (list, value) => define(list, list.length, {
    __proto__: null, value, writable: true, enumerable: true, configurable: true});
  // Calls `use` with what each weak reference still holds, and keeps only those.
  const forEachHeld = (list, use) => {
    const held = [];
    for (let i = 0; i < list.length; i++) {
      const value = apply(deref, list[i], []);
      if (value === undefined) continue;
      append(held, list[i]);
      use(value);
    }
    return held;
  };
  // The windows this script answers for: its own, and those it found showing a document the
  // engine did not load. The shadow roots made in their worlds, closed ones included: no window
  // counts the frames in them.
  let windows = [];
  let shadowRoots = [];

  const forEachNode = (list, use) => {
    const count = apply(countOf, list, []);
    for (let i = 0; i < count; i++) use(apply(itemOf, list, [i]));
  };
  const queryEverywhere = (scope, selector, use) => {
    for (let i = 0; i < queryAll.length; i++) {
      let found;
      try { found = apply(queryAll[i], scope, [selector]); } catch (e) { continue; }
      forEachNode(found, use);
      return;
    }
  };
  const windowOfElement = (element) => {
    for (let i = 0; i < windowGetters.length; i++) {
      try { return apply(windowGetters[i], element, []); } catch (e) {}
    }
    return null;
  };
  // The engine makes the frame of an object or an embed at its next layout, after the call that
  // inserted it returned, or at once when a script first asks the element for a property: asking
  // for one of its own here makes it before the page can reach it, and runs none of the page's
  // getters.
  const makeLaterFrames = (scope) => queryEverywhere(scope, laterFrameSelector, (element) => {
    try { describe(element, 'contentWindow'); } catch (e) {}
  });

  let guard;
  const guardTree = (w) => {
    guard(w);
    try {
      const d = apply(documentOf, w, []);
      if (apply(weakHas, watchedNodes, [d])) makeLaterFrames(d);
    } catch (e) {}
    let count = 0;
    try { count = apply(frameCountOf, w, []); } catch (e) { return; }
    for (let i = 0; i < count; i++) {
      let frame;
      try { frame = w[i]; } catch (e) { continue; }
      if (frame) guardTree(frame);
    }
  };
  const guardAll = () => {
    windows = forEachHeld(windows, guardTree);
  };
  // A frame in a shadow root has no index, so the page reaches it only through the element or a
  // message's source, which are guarded; but a `javascript:` address given to it runs in its
  // first document, a task after it was inserted.
  const guardShadowFrames = () => {
    shadowRoots = forEachHeld(shadowRoots, (shadow) => {
      if (!apply(isConnected, shadow, [])) return;
      makeLaterFrames(shadow);
      queryEverywhere(shadow, frameSelector, (element) => {
        const frame = windowOfElement(element);
        if (frame) guardTree(frame);
      });
    });
  };

  // Inserting a node fires a mutation event inside the inserting call, whichever setter or
  // method inserts it, after the new frames exist and before any custom element's reaction; the
  // listener comes first on the window, before any of the page's. The parser fires none, nor does
  // an insertion into a shadow root: the observer sees those before the parser's next script and
  // before the next task. A frame with nothing to load gets its load event while the call that
  // inserts it still runs; that event does not reach the window.
  const onInsertion = (event) => {
    let node;
    try { node = apply(targetOf, event, []); } catch (e) { return; }
    if (apply(nodeTypeOf, node, []) !== 1) return;
    if (apply(matches, node, [frameSelector]) || apply(queryInElement, node, [frameSelector])) {
      guardAll();
    }
  };
  const observer = new MutationObserver(() => {
    guardAll();
    guardShadowFrames();
  });
  const observeTree = (node) =>
    apply(observe, observer, [node, {__proto__: null, childList: true, subtree: true}]);
  // `document.open` drops the listeners of the document and of its window.
  const listenTo = (d) => {
    apply(listen, d, ['load', guardAll, capture]);
    apply(listen, apply(viewOf, d, []), ['DOMNodeInserted', onInsertion, capture]);
  };
  const watchDocument = (d) => {
    if (!once(watchedNodes, d)) return;
    observeTree(d);
    listenTo(d);
  };
  const watchShadowRoot = (shadow) => {
    if (!shadow || !once(watchedNodes, shadow)) return;
    append(shadowRoots, new WeakReference(shadow));
    observeTree(shadow);
  };

  const wrapMethod = (owner, name, after, before = () => {}) => {
    const d = describe(owner, name);
    if (!d || typeof d.value !== 'function') return;
    const original = d.value;
    const wrapped = {
      [name](...args) {
        let result;
        before(this);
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
  const wrapGetter = (owner, name, seen) => {
    const d = describe(owner, name);
    if (!d || typeof d.get !== 'function') return;
    const original = d.get;
    define(owner, name, {__proto__: null, set: d.set, enumerable: d.enumerable,
                         configurable: true, get: function () {
                           const value = apply(original, this, []);
                           seen(this, value);
                           return value;
                         }});
  };
  const wrapFrameGetters = (proto) => {
    const windowOf = describe(proto, 'contentWindow').get;
    const guardOwnFrame = (element) => {
      const frame = apply(windowOf, element, []);
      if (frame) guard(frame);
    };
    wrapGetter(proto, 'contentWindow', guardOwnFrame);
    wrapGetter(proto, 'contentDocument', guardOwnFrame);
  };
  // A message's source is any window of the page, one in a shadow root too.
  const guardSource = (event, source) => {
    try {
      if (apply(windowItself, source, []) === source) guard(source);
    } catch (e) {}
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
    wrapGetter(w.MessageEvent.prototype, 'source', guardSource);
    wrapMethod(w.Element.prototype, 'attachShadow', (host, shadow) => watchShadowRoot(shadow));
    // With three arguments `document.open` opens a window, as `window.open` does.
    wrapMethod(w.Document.prototype, 'open', (d, opened) => {
      try { listenTo(d); } catch (e) {}
      if (opened && opened !== d) guard(opened);
      guardAll();
    });
    // Writing into a document that has finished opens it first, which drops the listeners too.
    // Writing nothing first lets the engine decide as it would, and the guard listens again
    // before the written scripts run. What the parser makes of written markup fires no mutation
    // event.
    const write = describe(w.Document.prototype, 'write').value;
    const beforeWriting = (d) => {
      try {
        apply(write, d, ['']);
        listenTo(d);
      } catch (e) {}
    };
    wrapMethod(w.Document.prototype, 'write', guardAll, beforeWriting);
    wrapMethod(w.Document.prototype, 'writeln', guardAll, beforeWriting);
    wrapOpen(w);
  };
  const watch = (w) => {
    const d = apply(documentOf, w, []);
    if (apply(weakHas, watchedNodes, [d])) return;
    watchWorld(w);
    watchDocument(d);
    if (once(watchedWindows, w)) append(windows, new WeakReference(w));
  };

  // A document the engine loaded runs this script itself; the first guard to reach a window
  // that shows a document the engine did not load (the first, empty one, one written into it, or
  // one a `javascript:` address made there) watches it.
  guard = (w) => {
    try {
      for (let i = 0; i < peerNames.length; i++) delete w[peerNames[i]];
      if (apply(addressOf, apply(documentOf, w, []), []) === 'about:blank') watch(w);
    } catch (e) {}
  };
  for (let i = 0; i < peerNames.length; i++) delete window[peerNames[i]];
  watch(window);
})();)js";

}  // namespace

// Each call builds and returns a new QWebEngineScript by value. Nothing here installs it, so it
// takes effect only once a caller adds it to the engine's scripts, before the documents it should
// cover are created.
QWebEngineScript script() {
    QWebEngineScript script;
    // The name identifies the script inside a script collection, where it can be found or removed
    // by that name. It has no effect on what the JavaScript does.
    script.setName(QStringLiteral("onboarding-without-peer-connections"));
    // DocumentCreation runs the source before any script of the document. The JavaScript depends
    // on that order: it captures Reflect.apply, the descriptors and the engine's getters while
    // they are still the engine's own, and deletes the constructors before the page can copy them.
    // A later injection point would let the page's scripts replace those functions or keep a
    // reference to RTCPeerConnection first.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // MainWorld puts the deletions and the wrapped prototypes on the same objects the page's
    // scripts use. In an isolated world the script would change only its own copies, and the page
    // would still see every constructor.
    script.setWorldId(QWebEngineScript::MainWorld);
    // Subframes matter because the JavaScript leaves any window of another origin to the engine.
    // It catches the throw at the first touch and relies on this script having run in that frame's
    // own loaded document. Without subframe injection, every frame that loads a page would keep
    // the constructors, and only the top document would be cleaned.
    script.setRunsOnSubFrames(true);
    // The source is one self-invoking arrow function, so its captured functions, weak sets and
    // lists stay local to each document's run. It defines no global name that the page could find,
    // read or overwrite. Each document the engine loads runs its own copy with its own state.
    // Windows reached without a load share the state of the copy that reached them.
    script.setSourceCode(QString::fromUtf8(kPeerGuardSource));
    // The script is returned fully configured; a caller changing its injection point, world or
    // subframe setting would undo the ordering the JavaScript relies on.
    return script;
}

}  // namespace onboarding::trusted_web_peer_guard
