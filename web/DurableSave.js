// The save's durable copy, in IndexedDB beside the synchronous one in localStorage. A localStorage
// value reaches the disk seconds after it is set, so a browser killed soon after a purchase loses
// it; an IndexedDB transaction that has completed is on disk. The game's start waits for this
// copy to be read, so web/LocalStorageSlot.cpp can pick the newer of the two.
(function () {
  "use strict";
  var dbName = "netful", storeName = "saves";
  var durable = {
    db: null,
    copies: new Map(),   // what IndexedDB held at the start, by name: { seq, text }
    waiting: new Map(),  // puts not yet handed to a transaction, by name: the latest only
    inFlight: 0,
    settledWaiters: [],
    warned: false
  };
  Module["netfulDurable"] = durable;

  // The copy read at the start, or null.
  durable.read = function (name) { return durable.copies.get(name) || null; };
  durable.has = function (name) { return durable.copies.has(name); };

  // A save of every frame that changed something would be a transaction a frame: while one is
  // on its way, later puts wait and only the latest of each name goes in the next.
  durable.put = function (name, record) {
    if (!durable.db) return;
    durable.copies.set(name, record);
    durable.waiting.set(name, record);
    if (durable.inFlight === 0) durable.flush();
  };

  // Hands every waiting put to a transaction now: the page is being put away and may not come
  // back, so no put waits for the one before. Synced ("strict"): a purchase must outlive a browser
  // killed, or a phone switched off, right after it.
  durable.flush = function () {
    if (!durable.db || durable.waiting.size === 0) return;
    var puts = durable.waiting;
    durable.waiting = new Map();
    var ended = false;
    var done = function (error) {
      if (ended) return;  // a failed transaction reports both an error and its abort
      ended = true;
      durable.inFlight--;
      if (error && !durable.warned) {
        durable.warned = true;  // the localStorage copy still holds every frame
        console.warn("netful: cannot keep the save's durable copy in IndexedDB: " + error);
      }
      if (durable.waiting.size > 0) durable.flush();
      else if (durable.inFlight === 0) durable.settledWaiters.splice(0).forEach(function (f) { f(); });
    };
    durable.inFlight++;
    try {
      var tx = durable.db.transaction(storeName, "readwrite", { durability: "strict" });
      var store = tx.objectStore(storeName);
      puts.forEach(function (record, name) { store.put(record, name); });
      tx.oncomplete = function () { done(null); };
      tx.onerror = tx.onabort = function () { done(String(tx.error && tx.error.message || tx.error)); };
    } catch (e) {
      done(String(e && e.message || e));
    }
  };

  // Resolves once every put so far is on disk (or failed).
  durable.settled = function () {
    if (durable.inFlight === 0 && durable.waiting.size === 0) return Promise.resolve();
    return new Promise(function (resolve) { durable.settledWaiters.push(resolve); });
  };

  // Read before the game starts. A browser without IndexedDB, or one that does not answer in
  // time, plays from localStorage alone and writes no durable copy: a copy it could not read is
  // never written over.
  function readAtStart() {
    addRunDependency("netful-durable");
    var finished = false;
    var finish = function (db, why) {
      if (finished) {
        if (db) db.close();  // answered after the start went on without it
        return;
      }
      finished = true;
      if (db) durable.db = db;
      else durable.copies.clear();
      if (why) console.warn("netful: the save has no durable copy this time: " + why);
      removeRunDependency("netful-durable");
    };
    var timer = setTimeout(function () { finish(null, "IndexedDB did not answer"); }, 5000);
    try {
      var open = indexedDB.open(dbName, 1);
      open.onupgradeneeded = function () { open.result.createObjectStore(storeName); };
      open.onerror = function () { clearTimeout(timer); finish(null, String(open.error && open.error.message)); };
      open.onsuccess = function () {
        var db = open.result;
        var tx = db.transaction(storeName, "readonly");
        var cursor = tx.objectStore(storeName).openCursor();
        cursor.onsuccess = function () {
          var c = cursor.result;
          if (!c) return;
          var r = c.value;
          if (r && typeof r.text === "string" && typeof r.seq === "number") durable.copies.set(String(c.key), r);
          c.continue();
        };
        tx.oncomplete = function () { clearTimeout(timer); finish(db, ""); };
        tx.onerror = tx.onabort = function () {
          clearTimeout(timer);
          db.close();
          finish(null, String(tx.error && tx.error.message));
        };
      };
    } catch (e) {
      clearTimeout(timer);
      finish(null, String(e && e.message || e));
    }
  }
  Module["preRun"] = [].concat(Module["preRun"] || [], readAtStart);
})();
