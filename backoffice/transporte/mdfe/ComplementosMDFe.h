#pragma once
// The complements of one manifest, without windows: CIOT codes (MDFE_CIOT), toll vouchers
// (MDFE_VALE_PEDAGIO), seals (MDFE_LACRES), the full-load places (MDFE_LOTACAO, written only by
// "Salvar Lotação") and the payments of the operation (MDFE_PAGTO) with their value components
// (MDFE_PAGTO_COMP) and one bank row each (MDFE_PAGTO_BANCO). New keys come from the tables'
// generators; every save or delete is committed at once; the questions and refusals go through
// TDialogo.
#include "common/base/Currency.h"

#include <QString>
#include <QStringList>

#include <vector>

class TDados;

namespace transporte {

struct TCiotMDFe
{
    int codigo = 0; // 0: a new row
    QString ciot, cnpjcpf;
};

struct TValePedagioMDFe
{
    int codigo = 0;
    QString cnpjForn, cnpjPg, nCompra;
    Currency valor;
    int tipo = 1; // 0 none, 1 TAG, 2 coupon, 3 card, 4 plate reading
};

struct TLacreMDFe
{
    int codigo = 0;
    int tipo = 0; // 0 road, 1 transport unit, 2 load unit
    QString numero;
};

struct TLotacaoMDFe
{
    QString origCnpjCpf, origUf, destCnpjCpf, destUf;
    int origCep = 0, destCep = 0;
};

struct TPagtoMDFe
{
    int codigo = 0;
    QString xNome, cpfCnpj, idEstrangeiro;
    Currency vContrato;
    int indPag = 0; // 0 cash, 1 term
    bool altoDesempenho = false, antecipa = false;
};

struct TPagtoCompMDFe
{
    int codigo = 0;
    int tipo = 0; // 0 toll voucher, 1 taxes, 2 expenses, 3 freight, 4 others
    Currency valor;
    QString descricao;
};

struct TPagtoBancoMDFe
{
    int codigo = 0;
    QString banco, agencia, cnpjIpef, pix;
};

class TComplementosMDFe
{
public:
    TComplementosMDFe(TDados& dados, int codMaster);

    // Choice lists as the pages show them (stored value: the position).
    static QStringList TiposValePedagio();     // "Nenhum", "TAG", "Cupom", "Cartão Frete", "Leitura Placa"
    static QStringList TiposLacre();           // "Rodoviário", "Unidade Transp.", "Unidade Carga"
    static QStringList TiposComponente();      // "Vale Pedágio", "Impostos", "Despesas", "Frete", "Outros"
    static QStringList IndicadoresPagamento(); // "A Vista", "A Prazo"

    // False after the message: a code not positive ("Grave o MDFe antes de cadastrar
    // complementos.") or tables missing (the loading message with the detail).
    bool Abrir();
    int CodMaster() const { return FCodMaster; }

    std::vector<TCiotMDFe> Ciots();
    void GravarCiot(TCiotMDFe& r);
    bool ExcluirCiot(int codigo); // after "Excluir este CIOT?"

    std::vector<TValePedagioMDFe> ValesPedagio();
    void GravarValePedagio(TValePedagioMDFe& r);
    bool ExcluirValePedagio(int codigo);

    std::vector<TLacreMDFe> Lacres();
    void GravarLacre(TLacreMDFe& r);
    bool ExcluirLacre(int codigo);

    // The manifest's lotação row, when it has one.
    bool Lotacao(TLotacaoMDFe& r);
    // "Salvar Lotação": the row created or updated, then "Lotacao salva.".
    void SalvarLotacao(const TLotacaoMDFe& r);

    std::vector<TPagtoMDFe> Pagamentos();
    void GravarPagamento(TPagtoMDFe& r);
    // After "Excluir este pagamento (e seus componentes/banco)?": the payment, its components and
    // its bank row in one commit.
    bool ExcluirPagamento(int codigo);

    std::vector<TPagtoCompMDFe> Componentes(int pagamento);
    // False after "Selecione um pagamento primeiro." when `pagamento` is not positive.
    bool GravarComponente(int pagamento, TPagtoCompMDFe& r);
    bool ExcluirComponente(int codigo);

    std::vector<TPagtoBancoMDFe> Bancos(int pagamento);
    // A new bank row is refused without a payment and when the payment already has one
    // ("Ja existe registro bancario para este pagamento.").
    bool GravarBanco(int pagamento, TPagtoBancoMDFe& r);
    bool ExcluirBanco(int codigo);

private:
    int gerador(const char* nome);
    bool confirmar(const QString& pergunta);
    bool excluir(const QString& pergunta, const QString& sql, int codigo);

    TDados& m_dados;
    int FCodMaster;
};

} // namespace transporte
