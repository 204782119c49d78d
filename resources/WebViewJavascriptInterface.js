// The application's page interface: page data handed over when the page is prepared
// (each value is a string literal), and the event that tells the page it is ready.
(function (global) {
  var data = {
    apiLevel: %@,
    location: %@,
    address: %@,
    city: %@,
    locateCacheTime: %@,
    addrCacheTime: %@,
    cityCacheTime: %@,
    secret: %@,
    token: %@,
    accountName: %@,
    weixinAppInstalled: %@,
    weixinPaySupported: %@
  };
  global.QVN = {
    data: data,
    get: function (key) { return data[key]; },
    dispatchEvent: function () {
      if (typeof global.onQVNReady === 'function') { global.onQVNReady(data); }
    }
  };
})(this);
