/*
 * Builds remittance files in memory, in the CNAB 240 or CNAB 400 layout, as fixed-width records
 * that each end in CR LF. GerarRemessa picks the layout. The 240 generator writes the file and
 * batch headers, three segments per title and two trailers whose counts derive from one running
 * counter, while the 400 generator takes its header and details from the bank object and adds the
 * trailer. Each title passes conferirTitulo before its records are written, and an EBoleto thrown
 * on the way leaves the caller without a partial file.
 */
#include "payments/boleto/RemessaCnab.h"

#include "payments/boleto/CodigoBarras.h"
#include "payments/boleto/ErrosBoleto.h"
#include "payments/boleto/LinhaCnab.h"

namespace boleto {

namespace {

const QByteArray kFimLinha = QByteArrayLiteral("\r\n");

// Decides by length alone, so the number must come without punctuation: 11 characters (CPF) give
// "1" and 14 (CNPJ) give "2".
QString tipoInscricao(const QString& cnpjcpf)
{
    return cnpjcpf.size() > 11 ? QStringLiteral("2") : QStringLiteral("1");
}

// Bank, batch and record type: the first 8 places of every CNAB 240 record.
void controle(TLinhaCnab& l, int banco, int lote, int tipo)
{
    l.Num(1, 3, banco, "Código do banco").Num(4, 4, lote, "Lote de serviço").Num(8, 1, tipo, "Tipo de registro");
}

// Agency, account and their digits at `pos` (5 + 1 + 12 + 1 + 1 places).
void contaCorrente(TLinhaCnab& l, int pos, const TBeneficiarioBoleto& b)
{
    // Fills 20 places in a row. With pos 18 the agency takes 18 to 22, its digit 23, the account
    // 24 to 35, its digit 36 and the joint digit 37, so the caller goes on at 38.
    l.Num(pos, 5, b.Agencia.trimmed(), "Agência").Txt(pos + 5, 1, b.AgenciaDigito, "Dígito da agência", false);
    l.Num(pos + 6, 12, b.Conta.trimmed(), "Conta corrente").Txt(pos + 18, 1, b.ContaDigito, "Dígito da conta", false);
    l.Txt(pos + 19, 1, QString(), "Dígito da agência/conta");
}

// Number and complement bring their own separators and vanish with them when empty: "Rua A", "10"
// and "Sala 2" give "Rua A, 10 Sala 2".
QString endereco(const TPagadorBoleto& p)
{
    QString e = p.Logradouro.trimmed();
    if (!p.Numero.trimmed().isEmpty()) e += QStringLiteral(", ") + p.Numero.trimmed();
    if (!p.Complemento.trimmed().isEmpty()) e += QLatin1Char(' ') + p.Complemento.trimmed();
    return e;
}

// Throws at the first field that fails, naming the title and the field. Both generators call it
// for each title, so one bad title stops the whole file.
void conferirTitulo(const TTituloCobranca& t)
{
    if (!t.Vencimento.isValid()) throw EBoleto(t.Nome() + QStringLiteral(", campo \"Vencimento\": não informado."));
    if (t.Valor <= Currency()) throw EBoleto(t.Nome() + QStringLiteral(", campo \"Valor do título\": deve ser maior que zero."));
    if (t.Pagador.Nome.trimmed().isEmpty()) throw EBoleto(t.Nome() + QStringLiteral(", campo \"Nome do pagador\": não informado."));
    if (t.Pagador.CNPJCPF.trimmed().isEmpty())
        throw EBoleto(t.Nome() + QStringLiteral(", campo \"Inscrição do pagador\": não informada."));
    // Counts digits only, so "70000-000" passes. Segment Q relies on the eight digits when it
    // splits the code into 5 and 3.
    if (SoDigitos(t.Pagador.CEP).size() != 8)
        throw EBoleto(t.Nome() + QStringLiteral(", campo \"CEP do pagador\": \"%1\" não tem 8 dígitos.").arg(t.Pagador.CEP));
}

} // namespace

// Turns the acronym of a title's kind into its two-digit code. Case and outer spaces don't matter,
// so " dm " gives "02".
QString EspecieFebraban(const QString& especie)
{
    static const QList<QPair<QString, QString>> tabela{
        {QStringLiteral("CH"), QStringLiteral("01")},  {QStringLiteral("DM"), QStringLiteral("02")},
        {QStringLiteral("DMI"), QStringLiteral("03")}, {QStringLiteral("DS"), QStringLiteral("04")},
        {QStringLiteral("DSI"), QStringLiteral("05")}, {QStringLiteral("DR"), QStringLiteral("06")},
        {QStringLiteral("LC"), QStringLiteral("07")},  {QStringLiteral("NP"), QStringLiteral("12")},
        {QStringLiteral("NPR"), QStringLiteral("13")}, {QStringLiteral("TM"), QStringLiteral("14")},
        {QStringLiteral("TS"), QStringLiteral("15")},  {QStringLiteral("NS"), QStringLiteral("16")},
        {QStringLiteral("RC"), QStringLiteral("17")},  {QStringLiteral("FAT"), QStringLiteral("18")},
        {QStringLiteral("ND"), QStringLiteral("19")},  {QStringLiteral("AP"), QStringLiteral("20")},
        {QStringLiteral("ME"), QStringLiteral("21")},  {QStringLiteral("PC"), QStringLiteral("22")},
        {QStringLiteral("NF"), QStringLiteral("23")},  {QStringLiteral("DD"), QStringLiteral("24")},
    };
    const QString e = especie.trimmed().toUpper();
    // No kind given is taken as DM, whereas an acronym that the table lacks falls to "99" below.
    if (e.isEmpty()) return QStringLiteral("02");
    for (const auto& p : tabela)
        if (p.first == e) return p.second;
    return QStringLiteral("99");
}

QByteArray GerarRemessa240(const TBancoBoleto& banco, const TBeneficiarioBoleto& b,
                           const QList<TTituloCobranca>& titulos, int nsa, const QDateTime& geracao)
{
    banco.ValidarBeneficiario(b);
    if (titulos.isEmpty()) throw EBoleto(QStringLiteral("Nenhum título para a remessa."));
    const int nb = banco.Numero();
    const QDate hoje = geracao.date();
    QByteArray arq;
    // Adds the line ending to each record, the last one included. The records must be passed in
    // file order, because arq only grows.
    auto linha = [&arq](const TLinhaCnab& l) { arq += l.Bytes() + kFimLinha; };

    {
        TLinhaCnab l(240, QStringLiteral("Header do arquivo"));
        // The file header uses batch 0 and type 0. The single batch below is number 1, and the
        // file trailer uses 9999.
        controle(l, nb, 0, 0);
        l.Num(18, 1, tipoInscricao(b.CNPJCPF), "Tipo de inscrição da empresa").Inscricao(19, 14, b.CNPJCPF, "Inscrição da empresa");
        l.Txt(33, 20, banco.Convenio240(b), "Convênio");
        contaCorrente(l, 53, b);
        l.Txt(73, 30, b.Nome, "Nome da empresa").Txt(103, 30, banco.NomeBanco(), "Nome do banco");
        l.Num(143, 1, 1, "Código remessa").Data(144, 8, hoje, "Data de geração");
        // Date and time come from the same geracao, so the file header and the batch header can't
        // disagree on the day. 14:05:09 is written as 140509.
        l.Num(152, 6, geracao.time().toString(QStringLiteral("HHmmss")), "Hora de geração");
        l.Num(158, 6, nsa, "Sequencial do arquivo").Num(164, 3, banco.VersaoArquivo240(), "Versão do layout do arquivo");
        l.Num(167, 5, 0, "Densidade de gravação");
        linha(l);
    }
    {
        TLinhaCnab l(240, QStringLiteral("Header do lote"));
        controle(l, nb, 1, 1);
        l.Txt(9, 1, QStringLiteral("R"), "Tipo de operação").Num(10, 2, 1, "Tipo de serviço");
        l.Num(14, 3, banco.VersaoLote240(), "Versão do layout do lote");
        // The registration number takes 15 places here against 14 in the file header. That shifts
        // what follows by one: agreement at 34 instead of 33, account at 54 instead of 53.
        l.Num(18, 1, tipoInscricao(b.CNPJCPF), "Tipo de inscrição da empresa").Inscricao(19, 15, b.CNPJCPF, "Inscrição da empresa");
        l.Txt(34, 20, banco.Convenio240(b), "Convênio");
        contaCorrente(l, 54, b);
        l.Txt(74, 30, b.Nome, "Nome da empresa").Txt(104, 40, QString(), "Mensagem 1").Txt(144, 40, QString(), "Mensagem 2");
        l.Num(184, 8, nsa, "Número da remessa").Data(192, 8, hoje, "Data de gravação").Num(200, 8, 0, "Data do crédito");
        linha(l);
    }
    // Counts detail records and not titles: each title adds three, for segments P, Q and R, and
    // both trailers are worked out from it.
    int seq = 0;
    Currency total;
    for (const TTituloCobranca& t : titulos) {
        conferirTitulo(t);
        const QString dono = t.Nome();
        // Rounds before adding, so the trailer is a sum of amounts in whole cents: two titles of
        // 10.004 give 20.00, where rounding the sum would give 20.01.
        total += t.Valor.roundCents();
        {
            TLinhaCnab l(240, dono + QStringLiteral(" (segmento P)"));
            controle(l, nb, 1, 3);
            // Five places hold up to 99999, which is 33333 titles of three segments each. The
            // number runs on through the segments and doesn't restart with a title.
            l.Num(9, 5, ++seq, "Sequencial do registro no lote").Txt(14, 1, QStringLiteral("P"), "Segmento");
            l.Num(16, 2, 1, "Código de movimento");
            contaCorrente(l, 18, b);
            l.Txt(38, 20, banco.NossoNumero240(b, t), "Nosso número").Num(58, 1, banco.Carteira240(b), "Carteira");
            l.Num(59, 1, 1, "Forma de cadastramento").Num(60, 1, 1, "Tipo de documento");
            l.Num(61, 1, 2, "Emissão do boleto").Num(62, 1, 2, "Distribuição do boleto");
            l.Txt(63, 15, t.SeuNumeroOuDocumento(), "Número do documento", false).Data(78, 8, t.Vencimento, "Vencimento");
            l.Valor(86, 15, t.Valor, "Valor do título").Num(101, 5, 0, "Agência cobradora").Txt(106, 1, QString(), "Dígito da agência cobradora");
            l.Num(107, 2, EspecieFebraban(t.Especie), "Espécie do título");
            l.Txt(109, 1, t.Aceite ? QStringLiteral("A") : QStringLiteral("N"), "Aceite").Data(110, 8, t.Emissao, "Data de emissão");
            // A zero amount counts as exempt whatever the kind of interest, so that code, date and
            // value agree in the three fields below.
            const bool isento = t.Juros == TJurosCobranca::Isento || t.ValorJuros.isZero();
            // 3 is exempt, 1 an amount per day and 2 a monthly rate.
            const int codJuros = isento ? 3 : (t.Juros == TJurosCobranca::ValorDia ? 1 : 2);
            l.Num(118, 1, codJuros, "Código dos juros de mora");
            // Interest without a date of its own runs from the day after the due date.
            l.Data(119, 8, isento ? QDate() : (t.DataJuros.isValid() ? t.DataJuros : t.Vencimento.addDays(1)), "Data dos juros de mora");
            l.Valor(127, 15, isento ? Currency() : t.ValorJuros, "Juros de mora");
            const bool desconto = !t.Desconto.isZero();
            l.Num(142, 1, desconto ? 1 : 0, "Código do desconto");
            // Without its own date the discount holds up to the due date itself, unlike interest
            // and fine, which start a day later.
            l.Data(143, 8, desconto ? (t.DataDesconto.isValid() ? t.DataDesconto : t.Vencimento) : QDate(), "Data do desconto");
            l.Valor(151, 15, t.Desconto, "Valor do desconto").Valor(166, 15, Currency(), "Valor do IOF");
            l.Valor(181, 15, t.Abatimento, "Valor do abatimento");
            l.Txt(196, 25, t.SeuNumeroOuDocumento(), "Identificação do título na empresa");
            // The field has two places, so the range is checked here to name the title in the
            // error.
            if (t.DiasProtesto < 0 || t.DiasProtesto > 99)
                throw EBoleto(dono + QStringLiteral(", campo \"Prazo para protesto\": %1 dias.").arg(t.DiasProtesto));
            // Five days give code 1 and term 5; no protest gives code 3 and term 0.
            l.Num(221, 1, t.DiasProtesto > 0 ? 1 : 3, "Código para protesto").Num(222, 2, t.DiasProtesto, "Prazo para protesto");
            l.Num(224, 1, 0, "Código para baixa").Num(225, 3, 0, "Prazo para baixa");
            l.Num(228, 2, 9, "Código da moeda").Num(230, 10, 0, "Número do contrato");
            linha(l);
        }
        {
            TLinhaCnab l(240, dono + QStringLiteral(" (segmento Q)"));
            controle(l, nb, 1, 3);
            l.Num(9, 5, ++seq, "Sequencial do registro no lote").Txt(14, 1, QStringLiteral("Q"), "Segmento");
            l.Num(16, 2, 1, "Código de movimento");
            const QString insc = t.Pagador.CNPJCPF.trimmed();
            l.Num(18, 1, tipoInscricao(insc), "Tipo de inscrição do pagador").Inscricao(19, 15, insc, "Inscrição do pagador");
            l.Txt(34, 40, t.Pagador.Nome, "Nome do pagador").Txt(74, 40, endereco(t.Pagador), "Endereço do pagador");
            l.Txt(114, 15, t.Pagador.Bairro, "Bairro do pagador");
            const QString cep = SoDigitos(t.Pagador.CEP);
            // 70000123 is written as 70000 and 123. conferirTitulo has already made sure of the
            // eight digits.
            l.Num(129, 5, cep.left(5), "CEP do pagador").Num(134, 3, cep.mid(5), "Sufixo do CEP do pagador");
            l.Txt(137, 15, t.Pagador.Cidade, "Cidade do pagador").Txt(152, 2, t.Pagador.UF, "UF do pagador", false);
            // No guarantor is sent: the type and number are zero and the name is blank.
            l.Num(154, 1, 0, "Tipo de inscrição do avalista").Num(155, 15, 0, "Inscrição do avalista");
            l.Txt(170, 40, QString(), "Nome do avalista").Num(210, 3, 0, "Banco correspondente");
            l.Txt(213, 20, QString(), "Nosso número no banco correspondente");
            linha(l);
        }
        {
            TLinhaCnab l(240, dono + QStringLiteral(" (segmento R)"));
            controle(l, nb, 1, 3);
            l.Num(9, 5, ++seq, "Sequencial do registro no lote").Txt(14, 1, QStringLiteral("R"), "Segmento");
            l.Num(16, 2, 1, "Código de movimento");
            l.Num(18, 1, 0, "Código do desconto 2").Num(19, 8, 0, "Data do desconto 2").Num(27, 15, 0, "Valor do desconto 2");
            l.Num(42, 1, 0, "Código do desconto 3").Num(43, 8, 0, "Data do desconto 3").Num(51, 15, 0, "Valor do desconto 3");
            // The fine is a percentage (code 2), so the value field at 75 carries a rate and not
            // an amount of money. A zero percentage clears the code and the date as well.
            const bool multa = !t.PercentualMulta.isZero();
            l.Num(66, 1, multa ? 2 : 0, "Código da multa");
            l.Data(67, 8, multa ? (t.DataMulta.isValid() ? t.DataMulta : t.Vencimento.addDays(1)) : QDate(), "Data da multa");
            l.Valor(75, 15, t.PercentualMulta, "Percentual da multa");
            l.Txt(90, 10, QString(), "Informação ao pagador");
            // QList::value gives an empty text past the end, so titles with fewer than two
            // instructions need no test. Further instructions are not written.
            l.Txt(100, 40, t.Instrucoes.value(0), "Mensagem 3").Txt(140, 40, t.Instrucoes.value(1), "Mensagem 4");
            l.Num(200, 8, 0, "Ocorrências do pagador").Num(208, 3, 0, "Banco do débito").Num(211, 5, 0, "Agência do débito");
            l.Num(217, 12, 0, "Conta do débito").Num(231, 1, 0, "Aviso de débito");
            linha(l);
        }
    }
    {
        TLinhaCnab l(240, QStringLiteral("Trailer do lote"));
        controle(l, nb, 1, 5);
        // The 2 stands for the batch's own header and trailer: two titles make 6 detail records
        // and a count of 8.
        l.Num(18, 6, seq + 2, "Quantidade de registros do lote");
        l.Num(24, 6, titulos.size(), "Quantidade de títulos em cobrança simples");
        l.Valor(30, 17, total, "Valor total dos títulos em cobrança simples");
        l.Num(47, 6, 0, "Quantidade de títulos em cobrança vinculada").Num(53, 17, 0, "Valor dos títulos em cobrança vinculada");
        l.Num(70, 6, 0, "Quantidade de títulos em cobrança caucionada").Num(76, 17, 0, "Valor dos títulos em cobrança caucionada");
        l.Num(93, 6, 0, "Quantidade de títulos em cobrança descontada").Num(99, 17, 0, "Valor dos títulos em cobrança descontada");
        linha(l);
    }
    {
        TLinhaCnab l(240, QStringLiteral("Trailer do arquivo"));
        controle(l, nb, 9999, 9);
        // Adds the header and trailer of both batch and file to the details: two titles give 6 + 4
        // = 10 records.
        l.Num(18, 6, 1, "Quantidade de lotes").Num(24, 6, seq + 4, "Quantidade de registros").Num(30, 6, 0, "Quantidade de contas");
        linha(l);
    }
    return arq;
}

// Works like the 240 generator with one record per title, whose content the bank object supplies
// as finished bytes.
QByteArray GerarRemessa400(const TBancoBoleto& banco, const TBeneficiarioBoleto& b,
                           const QList<TTituloCobranca>& titulos, int nsa, const QDateTime& geracao)
{
    if (titulos.isEmpty()) throw EBoleto(QStringLiteral("Nenhum título para a remessa."));
    QByteArray arq = banco.Header400(b, nsa, geracao.date()) + kFimLinha;
    // The header is record 1, and the increment comes before the use, so the first title gets
    // number 2.
    int registro = 1;
    for (const TTituloCobranca& t : titulos) {
        conferirTitulo(t);
        arq += banco.Detalhe400(b, t, ++registro) + kFimLinha;
    }
    TLinhaCnab l(400, QStringLiteral("Trailer do arquivo"));
    // The trailer takes the number after the last detail: with two titles the details are 2 and 3
    // and the trailer is 4.
    l.Num(1, 1, 9, "Tipo de registro").Num(395, 6, registro + 1, "Sequencial do registro");
    return arq + l.Bytes() + kFimLinha;
}

// Cnab400 is the one layout tested for; another value gets the 240 file.
QByteArray GerarRemessa(TLayoutCnab layout, const TBancoBoleto& banco, const TBeneficiarioBoleto& b,
                        const QList<TTituloCobranca>& titulos, int nsa, const QDateTime& geracao)
{
    return layout == TLayoutCnab::Cnab400 ? GerarRemessa400(banco, b, titulos, nsa, geracao)
                                          : GerarRemessa240(banco, b, titulos, nsa, geracao);
}

} // namespace boleto
