#include "CollectionValidation.h"

namespace detail {
std::atomic<CollectionValidator> collectionValidator{nullptr};
} // namespace detail

CollectionValidator setCollectionValidator(CollectionValidator validator)
{
    return detail::collectionValidator.exchange(validator);
}
