// The contact upload's body: 5,000 and 20,000 cached contacts of three numbers each,
// turned into the request, written as JSON and gzipped as the channel sends it. The
// counters give the JSON and gzip sizes in bytes. Goal: 20,000 contacts under 1 s.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/jobs/ops/CalderDataExecutor.h"
#include "calder/JsonMarshaller.h"
#include "calder/Messages.h"
#include "platform/net/Gzip.h"

namespace {

std::vector<std::shared_ptr<ContactCacheDataModel>> makeContacts(int count) {
    std::vector<std::shared_ptr<ContactCacheDataModel>> contacts;
    contacts.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        ContactCacheDataModel::Phones phones;
        phones.push_back(std::make_shared<PhoneDataModel>("139" + std::to_string(10000000 + i)));
        phones.push_back(std::make_shared<PhoneDataModel>("010-" + std::to_string(60000000 + i)));
        phones.push_back(std::make_shared<PhoneDataModel>("+86 21 " + std::to_string(50000000 + i)));
        contacts.push_back(ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(
            i + 1, "联系人 Contact " + std::to_string(i), 0, phones));
    }
    return contacts;
}

void BM_ContactUploadBody(benchmark::State& state) {
    const auto contacts = makeContacts(static_cast<int>(state.range(0)));
    size_t jsonBytes = 0, gzipBytes = 0;
    for (auto _ : state) {
        calder::ContactRequestMessage request;
        CalderDataExecutor::fillContactRequest(contacts, request);
        std::string json;
        calder::JsonMarshaller().marshal(request, json);
        const std::string gz = platform::gzip::compress(json);
        jsonBytes = json.size();
        gzipBytes = gz.size();
        benchmark::DoNotOptimize(gz.data());
    }
    state.counters["json_bytes"] = static_cast<double>(jsonBytes);
    state.counters["gzip_bytes"] = static_cast<double>(gzipBytes);
}
BENCHMARK(BM_ContactUploadBody)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
