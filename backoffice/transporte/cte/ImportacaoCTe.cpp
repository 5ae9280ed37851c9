/*
 * Turns one NF-e into a document row of the CT-e that the editor m_edicao holds open. Both imports
 * take the same path: test the input and the CFOP before writing, warn about a key already used,
 * find or create the recipient, set the CT-e's fields with Define and save them with GravarLinha,
 * then add the document. The load can be summed once that document is in the editor's list, so the
 * CT-e row is saved a second time at the end. The recipient is committed on its own before the
 * CT-e row, so it stays registered when the first GravarLinha refuses.
 */
#include "backoffice/transporte/cte/ImportacaoCTe.h"

#include "backoffice/transporte/cte/EdicaoCTe.h"
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/nfe/reader/FiscNFeXmlReader.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace transporte {

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The details go to the dialog apart from the message; ImportarXML uses them for the reader's own
// reason.
void avisar(const QString& t, const QStringList& detalhes = {})
{
    TDialogo::Avisar(u("Atenção"), t, detalhes);
}

// A NULL column and one that holds blanks both come out as an empty string, so callers test
// isEmpty() alone.
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Trimmed before the cut so that leading blanks do not use up the width, and again after it
// because the cut can end on a blank: "Rua das Flores" with n = 4 gives "Rua " and then "Rua".
QString corta(const QString& t, int n)
{
    return t.trimmed().left(n).trimmed();
}

// The digits of a stored document, as SQL: the marks a typed CPF or CNPJ carries removed.
const char* kDigitosCnpj = "REPLACE(REPLACE(REPLACE(REPLACE(COALESCE(CNPJ, ''), '.', ''), '-', ''), '/', ''), ' ', '')";

} // namespace

// Keeps a reference, not a copy: the editor must outlive this object, and the imports change its
// open CT-e directly.
TImportacaoCTe::TImportacaoCTe(TEdicaoCTe& edicao) : m_edicao(edicao) {}

// Marks are dropped before the length is judged, so a masked and a plain document give the same
// result. `pessoa` may be null when the caller needs the mask alone.
QString TImportacaoCTe::FormatarDocumento(const QString& documento, QString* pessoa)
{
    const QString d = TDados::SoNumero(documento);
    if (pessoa) *pessoa = d.size() == 11 ? u("FÍSICA") : u("JURÍDICA");
    return TDados::FormataCPFCNPJ(d);
}

// Pairs of CODIGO and RAZAO; a company whose RAZAO is NULL stays in the list with an empty name.
std::vector<std::pair<int, QString>> TImportacaoCTe::Empresas()
{
    std::vector<std::pair<int, QString>> r;
    QSqlQuery q = m_edicao.Dados().Executa(QStringLiteral("SELECT CODIGO, RAZAO FROM EMPRESA ORDER BY RAZAO"));
    while (q.next()) r.emplace_back(q.value(0).toInt(), texto(q.value(1)));
    return r;
}

int TImportacaoCTe::destinatarioPorDigitos(const QString& digitos)
{
    // Without this test an empty text would equal the '' that the SQL makes of a missing CNPJ, and
    // the first recipient without a document would be taken.
    if (digitos.isEmpty()) return 0;
    // The marks are removed in the SQL because CTE_DESTINATARIO holds documents both as typed in
    // PESSOA and in the mask of FormatarDocumento. When several rows share the digits, the lowest
    // CODIGO wins.
    return m_edicao.Dados()
        .Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM CTE_DESTINATARIO WHERE %1 = ? ORDER BY CODIGO")
                   .arg(QString::fromLatin1(kDigitosCnpj)),
               {digitos})
        .toInt();
}

// Warns and returns nothing, so the import goes on. The join limits the warning to CT-es with
// status 'T': the same key in an open or cancelled CT-e gives no message.
void TImportacaoCTe::avisarSeJaTransmitida(const QString& chave)
{
    if (chave.trimmed().isEmpty()) return;
    const QVariant v = m_edicao.Dados().Valor(
        QStringLiteral("SELECT FIRST 1 D.CODIGO FROM CTE_DETALHE D JOIN CTE_MASTER M ON M.CODIGO = D.FK_CTE_MASTER "
                       "WHERE D.CHAVE = ? AND M.SITUACAO = 'T'"),
        {chave.trimmed()});
    if (v.isValid() && !v.isNull()) avisar(QStringLiteral("Nota já foi cadastrada!"));
}

// Sums from zero over the editor's list instead of adding to the old value, so repeated calls do
// not count a document twice: totals of 100.00 and 250.00 give a VALOR_CARGA of 350.00. Call it
// after the new document is filled, and GravarLinha after it, since Define is all that is done
// here.
void TImportacaoCTe::somarCarga()
{
    Currency total, qtd;
    for (const TDocumentoCTe& d : m_edicao.Documentos()) {
        total += d.total;
        qtd += d.qtd;
    }
    m_edicao.Define(QStringLiteral("VALOR_CARGA"), QVariant::fromValue(total));
    m_edicao.Define(QStringLiteral("QTD"), QVariant::fromValue(qtd));
}

bool TImportacaoCTe::ImportarPorNumero(int empresa, const QString& numero)
{
    TDados& dados = m_edicao.Dados();
    // 1.
    if (numero.trimmed().isEmpty()) {
        avisar(u("Digite o número da Nota"));
        return false;
    }
    // 2.
    QSqlQuery nf = dados.Executa(QStringLiteral("SELECT FIRST 1 CODIGO, NUMERO, CHAVE, ID_CLIENTE, ID_TRANSPORTADOR, TOTAL FROM "
                                                "NFE_MASTER WHERE FKEMPRESA = ? AND NUMERO = ? ORDER BY CODIGO"),
                                 {empresa, TDados::SoNumero(numero).toLongLong()});
    // Text without digits, such as "abc", becomes number 0 in the query above; testing the digits
    // again keeps a row numbered 0 from being taken for it. The call to next() also places the
    // query on the row read below.
    if (TDados::SoNumero(numero).isEmpty() || !nf.next()) {
        avisar(u("Nota não foi encontrada ou não foi gerada por este emitente!"));
        return false;
    }
    const int codigoNFe = nf.value(0).toInt();
    const int numeroNFe = nf.value(1).toInt();
    const QString chave = texto(nf.value(2));
    const int cliente = nf.value(3).toInt();
    const int transportador = nf.value(4).toInt();
    const Currency totalNFe = Currency::fromVariant(nf.value(5));
    // Tested before the recipient is created, so that a CT-e refused for its CFOP leaves no new
    // row behind.
    if (!m_edicao.CfopValido()) {
        avisar(u("CFOP não encontrado!"));
        return false;
    }

    // 3. The predominant product: the largest quantity of a product of the NF-e.
    QSqlQuery pp = dados.Executa(QStringLiteral("SELECT D.ID_PRODUTO, MAX(D.QTD), MAX(D.PRECO) FROM NFE_DETALHE D WHERE D.FKNFE = ? "
                                                "GROUP BY D.ID_PRODUTO ORDER BY 2 DESC"),
                                 {codigoNFe});
    // An NF-e without items keeps these values: quantity 1, price 0, no description and no unit.
    Currency qtd = Currency::fromInt(1), preco;
    QString descricao, unidade;
    if (pp.next()) {
        // Each MAX is taken over the product's lines separately and nothing is added up: lines of
        // 6 at 10.00 and 4 at 12.00 give quantity 6 and price 12.00. Such a product ranks as 6,
        // behind another with a single line of 8.
        qtd = Currency::fromVariant(pp.value(1));
        preco = Currency::fromVariant(pp.value(2));
        QSqlQuery p = dados.Executa(QStringLiteral("SELECT DESCRICAO, UNIDADE FROM PRODUTO WHERE CODIGO = ?"),
                                    {pp.value(0)});
        if (p.next()) {
            descricao = texto(p.value(0));
            unidade = texto(p.value(1));
        }
    }

    // 4.
    avisarSeJaTransmitida(chave);

    // 5. The recipient, found by the digits of the customer's document.
    QSqlQuery pes = dados.Executa(QStringLiteral("SELECT CNPJ, RAZAO, IE, ENDERECO, NUMERO, BAIRRO, CODMUN, CEP, UF, MUNICIPIO "
                                                 "FROM PESSOA WHERE CODIGO = ?"),
                                  {cliente});
    const bool temCliente = pes.next();
    const QString documento = temCliente ? texto(pes.value(0)) : QString();
    int destinatario = destinatarioPorDigitos(TDados::SoNumero(documento));
    // Without a PESSOA row there is nothing to copy: `destinatario` stays 0 and the CT-e is saved
    // without a recipient.
    if (!destinatario && temCliente) {
        QString pessoa;
        FormatarDocumento(documento, &pessoa);
        destinatario = dados.Numerador(QStringLiteral("CTE_DESTINATARIO"), QStringLiteral("CODIGO"), QStringLiteral("N"), QString(), QVariant());
        TransacaoDados t(dados.Conexao());
        dados.Executa(QStringLiteral("INSERT INTO CTE_DESTINATARIO (CODIGO, NOME, CNPJ, PESSOA, IE, ENDERECO, NUMERO, BAIRRO, "
                                     "ID_CIDADE, CEP, UF, CIDADE, FK_EMPRESA, FK_USUARIO) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {destinatario, corta(texto(pes.value(1)), 50), corta(documento, 20), pessoa, corta(texto(pes.value(2)), 20),
                       corta(texto(pes.value(3)), 50), corta(texto(pes.value(4)), 10), corta(texto(pes.value(5)), 35),
                       pes.value(6).toInt(), CepOitoDigitos(texto(pes.value(7))), corta(texto(pes.value(8)), 2),
                       corta(texto(pes.value(9)), 35), dados.idEmpresa, dados.idUsuario});
        t.Confirma();
    }
    // The route's end is read from the stored recipient, new or old, not from PESSOA. For a
    // recipient already registered in another city than the customer's, the recipient's city
    // counts.
    QSqlQuery d = dados.Executa(QStringLiteral("SELECT UF, ID_CIDADE, CIDADE FROM CTE_DESTINATARIO WHERE CODIGO = ?"), {destinatario});
    const bool temDest = destinatario && d.next();

    // 6. The CT-e row: route from the company to the recipient.
    m_edicao.Define(QStringLiteral("FK_REMETENTE"), 0);
    m_edicao.Define(QStringLiteral("FKTRANSPORTADOR"), transportador);
    m_edicao.Define(QStringLiteral("UFINI"), texto(dados.Empresa(QStringLiteral("UF"))));
    m_edicao.Define(QStringLiteral("CODMUNINI"), dados.Empresa(QStringLiteral("ID_CIDADE")).toInt());
    m_edicao.Define(QStringLiteral("MUNICIPIOINI"), corta(texto(dados.Empresa(QStringLiteral("CIDADE"))), 40));
    // With no recipient the three end fields are left out, so the CT-e keeps what it had there.
    if (temDest) {
        m_edicao.Define(QStringLiteral("UFFIM"), texto(d.value(0)));
        m_edicao.Define(QStringLiteral("CODMUNFIM"), d.value(1).toInt());
        m_edicao.Define(QStringLiteral("MINICIPIOFIM"), corta(texto(d.value(2)), 40));
    }
    m_edicao.Define(QStringLiteral("FK_DESTINATARIO"), destinatario);
    // Zeroed for the first save. somarCarga fills QTD and VALOR_CARGA again below, RECEBIDO
    // depends on the ICMS rate, and nothing later in this method sets VALOR_SERVICO.
    for (const char* c : {"QTD", "RECEBIDO", "VALOR_CARGA", "VALOR_SERVICO"})
        m_edicao.Define(QString::fromLatin1(c), QVariant::fromValue(Currency()));
    m_edicao.Define(QStringLiteral("METRAGEM"), QStringLiteral("0"));
    // The CT-e row is saved before a document is added; when it is refused, the document list has
    // not been touched.
    if (!m_edicao.GravarLinha()) return false;

    // 7. The document row; the NF-e's total stands for quantity x price.
    const int i = m_edicao.NovoDocumento();
    // A reference to the editor's own entry: the fields are set in place and GravarDocumento finds
    // them by the index.
    TDocumentoCTe& doc = m_edicao.Documento(i);
    doc.chave = chave;
    doc.numero = numeroNFe;
    doc.descricao = descricao;
    doc.fkDestinatario = destinatario;
    doc.qtd = qtd;
    // The document row gets three characters of the unit, while MetragemDaUnidade below receives
    // it whole: "CAIXA" is stored as "CAI".
    doc.unidade = unidade.left(3);
    doc.preco = preco;
    // qtd and preco describe the predominant product alone, so their product would miss the other
    // items; the load value must come from the whole NF-e.
    doc.total = totalNFe;
    m_edicao.GravarDocumento(i, false);

    // 8. The load over every document of the CT-e.
    somarCarga();
    // Must follow somarCarga, whose VALOR_CARGA it copies. With a rate of 12 and a load of 350.00,
    // RECEBIDO becomes 350.00; with a rate of 0 it keeps the zero set before the first save.
    if (m_edicao.Dinheiro(QStringLiteral("ALIQUOTA_ICMS")) > Currency())
        m_edicao.Define(QStringLiteral("RECEBIDO"), m_edicao.Valor(QStringLiteral("VALOR_CARGA")));
    // Replaces the "0" of the first save. It follows the unit of the NF-e just imported, whatever
    // documents the CT-e already had.
    m_edicao.Define(QStringLiteral("METRAGEM"), MetragemDaUnidade(unidade));
    m_edicao.GravarLinha();
    TLog::Info(QStringLiteral("CTe"), QStringLiteral("NF-e importada no CT-e"),
               QStringLiteral("CT-e %1 NF-e %2").arg(m_edicao.Codigo()).arg(numeroNFe));
    return true;
}

bool TImportacaoCTe::ImportarXML(const QString& caminho)
{
    TDados& dados = m_edicao.Dados();
    // 1.
    if (caminho.trimmed().isEmpty() || !QFileInfo(caminho).isFile()) {
        avisar(u("Arquivo Inválido!"));
        return false;
    }
    // 2. The reader's checks: size limit, encoding, no DOCTYPE (so no entity of any kind).
    TNFe nfe;
    // `nfe` is declared outside the block because the rest of the method reads it. A refused file
    // ends here, before any write: the path goes to the log, the reader's message to both the log
    // and the dialog.
    try {
        TNFeXmlReader leitor(&nfe);
        leitor.CarregarArquivo(caminho);
        leitor.LerXml();
    } catch (const EFiscException& e) {
        TLog::Erro(QStringLiteral("CTe"), QStringLiteral("XML de NF-e recusado"), caminho + QStringLiteral(": ") + e.Message());
        avisar(u("Erro ao carragar arquivo XML!"), {e.Message()});
        return false;
    }
    if (!m_edicao.CfopValido()) {
        avisar(u("CFOP não encontrado!"));
        return false;
    }
    // The Id attribute of an NF-e is "NFe" followed by the 44-digit key; the prefix is cut so that
    // the key compares equal to CHAVE.
    const QString chave = nfe.infNFe.ID.startsWith(QLatin1String("NFe")) ? nfe.infNFe.ID.mid(3) : nfe.infNFe.ID;
    avisarSeJaTransmitida(chave);

    // 3-4. The recipient.
    QString pessoa;
    const QString documento = FormatarDocumento(nfe.Dest.CNPJCPF, &pessoa);
    const TEnderDest& en = nfe.Dest.EnderDest;
    int destinatario = destinatarioPorDigitos(TDados::SoNumero(documento));
    if (!destinatario) {
        destinatario = dados.Numerador(QStringLiteral("CTE_DESTINATARIO"), QStringLiteral("CODIGO"), QStringLiteral("N"), QString(), QVariant());
        TransacaoDados t(dados.Conexao());
        // Unlike ImportarPorNumero, the document is stored in its mask. A CEP of 0 means the file
        // gave none and is passed on as empty text, not as "0".
        dados.Executa(QStringLiteral("INSERT INTO CTE_DESTINATARIO (CODIGO, NOME, CNPJ, PESSOA, IE, ENDERECO, NUMERO, BAIRRO, "
                                     "ID_CIDADE, CIDADE, CEP, UF, FK_EMPRESA, FK_USUARIO, ATIVO) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                      {destinatario, corta(nfe.Dest.xNome, 50), documento, pessoa, corta(nfe.Dest.IE, 20), corta(en.xLgr, 50),
                       corta(en.nro, 10), corta(en.xBairro, 35), en.cMun, corta(en.xMun, 35),
                       CepOitoDigitos(en.CEP > 0 ? QString::number(en.CEP) : QString()), corta(en.UF, 2), dados.idEmpresa,
                       dados.idUsuario});
        t.Confirma();
    }

    // The weights of the NF-e's volumes (none: 0).
    Currency pesoB, pesoL;
    for (int v = 0; v < nfe.Transp.Vol.Count(); ++v) {
        pesoB += nfe.Transp.Vol[v].pesoB;
        pesoL += nfe.Transp.Vol[v].pesoL;
    }

    // 5. The CT-e row.
    m_edicao.Define(QStringLiteral("FK_REMETENTE"), 0);
    m_edicao.Define(QStringLiteral("FKTRANSPORTADOR"), 0);
    m_edicao.Define(QStringLiteral("UFINI"), texto(dados.Empresa(QStringLiteral("UF"))));
    m_edicao.Define(QStringLiteral("CODMUNINI"), dados.Empresa(QStringLiteral("ID_CIDADE")).toInt());
    m_edicao.Define(QStringLiteral("MUNICIPIOINI"), corta(texto(dados.Empresa(QStringLiteral("CIDADE"))), 40));
    // The route's end comes from the address in the XML even when the recipient was already
    // registered with another one; ImportarPorNumero uses the registered address.
    m_edicao.Define(QStringLiteral("UFFIM"), corta(en.UF, 2));
    m_edicao.Define(QStringLiteral("CODMUNFIM"), en.cMun);
    m_edicao.Define(QStringLiteral("MINICIPIOFIM"), corta(en.xMun, 40));
    m_edicao.Define(QStringLiteral("FK_DESTINATARIO"), destinatario);
    m_edicao.Define(QStringLiteral("RECEBIDO"), QVariant::fromValue(Currency()));
    // A first value for this save; somarCarga replaces it with the sum over the CT-e's documents.
    m_edicao.Define(QStringLiteral("VALOR_CARGA"), QVariant::fromValue(nfe.Total.ICMSTot.vNF));
    m_edicao.Define(QStringLiteral("VALOR_SERVICO"), QVariant::fromValue(Currency()));
    m_edicao.Define(QStringLiteral("METRAGEM"), QStringLiteral("0"));
    // The weights are those of this NF-e's volumes and replace the earlier ones; somarCarga does
    // not sum them.
    m_edicao.Define(QStringLiteral("PESOB"), QVariant::fromValue(pesoB));
    m_edicao.Define(QStringLiteral("PESOL"), QVariant::fromValue(pesoL));
    if (!m_edicao.GravarLinha()) return false;

    // 6. The document row: the description of this NF-e's last item, the NF-e's total as price.
    const int i = m_edicao.NovoDocumento();
    TDocumentoCTe& doc = m_edicao.Documento(i);
    doc.chave = chave;
    doc.numero = nfe.Ide.nNF;
    doc.fkDestinatario = destinatario;
    // The count is tested first because an index of -1 would be read for an NF-e without items.
    doc.descricao = nfe.Det.Count() > 0 ? nfe.Det[nfe.Det.Count() - 1].Prod.xProd : QString();
    doc.preco = nfe.Total.ICMSTot.vNF;
    // Neither qtd nor total was filled here, and the second argument is true; ImportarPorNumero
    // fills both and passes false.
    m_edicao.GravarDocumento(i, true);

    // 7.
    somarCarga();
    // This path derives no measure from a unit, so METRAGEM is "0" in the second save as well.
    m_edicao.Define(QStringLiteral("METRAGEM"), QStringLiteral("0"));
    m_edicao.GravarLinha();
    TLog::Info(QStringLiteral("CTe"), QStringLiteral("XML de NF-e importado no CT-e"),
               QStringLiteral("CT-e %1 chave %2").arg(m_edicao.Codigo()).arg(chave));
    return true;
}

} // namespace transporte
