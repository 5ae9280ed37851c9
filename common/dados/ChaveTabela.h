#pragma once
#include <QString>
#include <functional>

class TDados;
class TEditorRegistro;

// Row keys of the tables several terminals write at once (cash book, payments, receivables,
// customer account, operation log, message queue...). A key comes from the table's sequence
// GEN_<TABELA>_ID (made by the migrations and kept past the greatest stored key), never from the
// greatest stored key plus one, so two terminals never take the same key. A key the sequence
// hands out that is already stored (a row written with an explicit key by an older program or an
// import) moves the sequence past the greatest stored key and another is drawn.
// `tabela` is a name from program code (checked by IdentificadorSql); the key column is CODIGO.
int ChaveNova(TDados& dados, const QString& tabela);

// Moves the table's sequence past the greatest CODIGO stored, when it lags behind.
void AlinharSequencia(TDados& dados, const QString& tabela);

// Posts the row of `linha`. A new row whose CODIGO (from the table's sequence) another writer
// stored meanwhile (one that counts the greatest code plus one) moves the sequence past the greatest
// code and is posted once more with a new key; `aoTrocar(antigo, novo)` lets the owner follow (a
// reference made of the code). Any other failure, or a second duplicate, is raised.
void PostarComChaveNova(TDados& dados, TEditorRegistro& linha, const QString& tabela,
                        const std::function<void(int antigo, int novo)>& aoTrocar = {});
