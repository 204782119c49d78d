/*
 * Ties each marshaller type number to its concrete class; a type added here also needs
 * kMarshallerTypes raised before FeatureExecutor::marshaller accepts it.
 */
#include "calder/IMarshaller.h"
#include "calder/JsonMarshaller.h"
#include "calder/UrlMarshaller.h"
#include "calder/XmlMarshaller.h"

namespace calder {

std::unique_ptr<IMarshaller> createMarshaller(int type) {
    switch (type) {
    case MarshallerType::Url: return std::make_unique<UrlMarshaller>();
    case MarshallerType::Json: return std::make_unique<JsonMarshaller>();
    case MarshallerType::Xml: return std::make_unique<XmlMarshaller>();
    default: return nullptr;
    }
}

}  // namespace calder
