"""A storage for radicale that keeps no sync-tokens: its collections answer a sync-collection report
as a server without that report does (403, no valid token), while everything else, getctag and the
cards' ETags included, is radicale's own file storage (a PROPFIND asking for every property, the
token among them, fails as well: clients name the properties they want). Named in radicale's configuration as
[storage] type = radicale_no_sync_token, with this folder on PYTHONPATH."""
from radicale.storage import multifilesystem


class Collection(multifilesystem.Collection):
    def sync(self, old_token=""):
        raise ValueError("this storage keeps no sync-tokens")


class Storage(multifilesystem.Storage):
    _collection_class = Collection
